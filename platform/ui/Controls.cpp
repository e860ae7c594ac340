/*
 * Wraps Qt widgets in controls that behave like those of the desktop platform. A Create method
 * builds the widget, connects the signals that matter and hands it to the parent through
 * AttachControl; Notify then passes what happens to the parent's OnChildNotify. Many setters run
 * inside Quietly, which blocks signals so that the program's own changes are not reported, while
 * edit texts and the selections of list and tree controls are reported whoever changes them.
 * Limits on typed text sit in a validator for line edits and in a subclass for multi-line ones.
 */
#include "platform/ui/Controls.h"

#include "platform/ui/EventFilter.h"
#include "platform/ui/Text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>
#include <QValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// The role under which entries of combo boxes, list boxes, list controls and trees carry the
// program's number. It is stored as qulonglong, so a value as wide as a pointer survives the way
// through QVariant.
constexpr int DataRole = Qt::UserRole;

// The desktop platform sorts list entries without regard to case.
int SortedPosition(int count, const std::function<QString(int)>& textAt, const QString& text) {
  // Looks for the first entry greater than the text, which works only while the entries are in
  // order already. The <= puts a new entry behind its equals: adding "bee" to "ant", "Bee", "cat"
  // gives position 2.
  int pos = 0;
  while (pos < count && QString::compare(textAt(pos), text, Qt::CaseInsensitive) <= 0)
    ++pos;
  return pos;
}

// Doubles as the null check of many callers: GetCount and GetItemCount are 0 without a widget, and
// no index lies in a range of 0.
bool InRange(int index, int count) { return index >= 0 && index < count; }

QString EditToQt(const std::string& text) {
  // CEdit::GetWindowText makes the opposite change, so a text with "\r\n" breaks comes back as it
  // was set.
  QString q = ToQString(text);
  q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return q;
}

// Single-line edits hold 32767 characters until the program sets a limit.
constexpr int DefaultLineLimit = 32767;

// What the user types or pastes into a line edit (or a combo box's edit):
// digits only when asked, and nothing that takes the text past the limit.
// As on the desktop platform, the limit holds back the user alone: text set
// by the program stays whole, and a text already past the limit takes no more.
class TLineInput : public QValidator {
public:
  // The line edit is the validator's parent and deletes it, so the plain pointer back to it does
  // not dangle. The text already there is what the first change is compared with.
  TLineInput(QLineEdit* line, bool digitsOnly) : QValidator(line), line(line), digitsOnly(digitsOnly) {
    // Qt's own limit would cut the text the program sets.
    line->setMaxLength(std::numeric_limits<int>::max());
    last = line->text();
  }
  // Zero or less brings back the default limit; it does not lift the limit.
  void SetLimit(int maxChars) { limit = maxChars > 0 ? maxChars : DefaultLineLimit; }

  // Qt passes the whole text the edit would hold, not the piece that was typed, so the change is
  // found by comparing with the last accepted text. Invalid makes the edit go back to its former
  // text; with Acceptable, Qt takes over the input and cursor position as they were altered here.
  State validate(QString& input, int& pos) const override {
    // setText clears the modified flag before it asks; an undo leaves a redo
    // behind. Both restore text the control already held.
    if (!line->isModified() || line->isRedoAvailable()) {
      // These texts must be remembered too, or the next keystroke would be compared with a text
      // the edit no longer holds.
      last = input;
      return Acceptable;
    }
    const int size = static_cast<int>(input.size());
    const int before = static_cast<int>(last.size());
    // The change replaced last[p, before - s) by input[p, size - s).
    int s = 0;
    // The common end is matched only behind the cursor, because what was just typed ends there.
    // Typing "1" after the first character of "112" gives "1112" with pos 2: s stops at 2, p at 1,
    // and the new character is input[1]. Without the bound, s would run to 3 and the change would
    // seem to lie at index 0.
    while (s < size - pos && s < before && input[size - 1 - s] == last[before - 1 - s])
      ++s;
    int p = 0;
    while (p < size - s && p < before - s && input[p] == last[p])
      ++p;
    const int removed = before - p - s;
    int inserted = size - p - s;
    // A one-line edit takes what is pasted or dropped up to its first line break,
    // as the desktop platform does: a name copied with its line end stays one line.
    for (int i = p; i < p + inserted; ++i)
      if (input[i] == QLatin1Char('\r') || input[i] == QLatin1Char('\n')) {
        // Only the inserted part is cut, from its first break on. The text behind it stays, and
        // the cursor goes to the place of the cut.
        input.remove(i, p + inserted - i);
        inserted = i - p;
        pos = i;
        break;
      }
    // Only the new characters are tested, so a text with other characters set by the program can
    // still be edited. One wrong character turns down the whole insertion.
    if (digitsOnly &&
        std::any_of(input.begin() + p, input.begin() + p + inserted, [](QChar c) { return c < u'0' || c > u'9'; }))
      return Invalid;
    // Only what fits beside the text that stays goes in.
    const int keep = std::min(inserted, std::max(0, limit - (before - removed)));
    // With limit 5, pasting "xyz" over the "d" of "abcd" keeps 3 characters, so min(3, 5 - 3) = 2
    // more go in and "abcxy" results. A pure deletion has inserted 0 and passes even when the text
    // is past the limit.
    if (keep < inserted) {
      if (keep == 0)
        return Invalid;
      input.remove(p + keep, inserted - keep);
      pos = p + keep;
    }
    last = input;
    return Acceptable;
  }

private:
  QLineEdit* line;
  bool digitsOnly;
  int limit = DefaultLineLimit;
  // Mutable because QValidator declares validate const, yet each accepted text has to be kept for
  // the next comparison.
  mutable QString last;
};

// Characters as the desktop platform counts them: a line break is two.
int PlatformLength(const QString& text) {
  // "ab\ncd" counts 6. The two separators are included because Qt's selectedText uses them where
  // toPlainText has '\n'.
  int length = 0;
  for (QChar c : text)
    length += c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator ? 2 : 1;
  return length;
}

// The front of `text` that costs at most `room` characters ("\r\n" is one
// line break, never split). The separators become line breaks in the edit, so
// they cost what PlatformLength counts for them.
QString FittingFront(const QString& text, int room) {
  // Stops at the first piece that does not fit. With room 3, "a\r\nb" gives "a\r\n" (1 + 2); with
  // room 2 it gives just "a", and with room 0 or less nothing.
  int used = 0;
  qsizetype end = 0;
  while (end < text.size()) {
    qsizetype next = end + 1;
    int cost = 1;
    if (text[end] == QLatin1Char('\r') || text[end] == QLatin1Char('\n') || text[end] == QChar::ParagraphSeparator ||
        text[end] == QChar::LineSeparator) {
      cost = 2;
      if (text[end] == QLatin1Char('\r') && next < text.size() && text[next] == QLatin1Char('\n'))
        ++next;
    }
    if (used + cost > room)
      break;
    used += cost;
    end = next;
  }
  return text.left(end);
}

// A multi-line edit whose limit holds back what the user types, pastes or
// drops, never the text the program sets, nor an undo.
class TLimitedTextEdit : public QPlainTextEdit {
public:
  using QPlainTextEdit::QPlainTextEdit;
  // In characters as PlatformLength counts them; 0 means no limit.
  int limit = 0;

protected:
  // Reckons what the key would add and swallows it when that is more than Room allows. Pasting is
  // left to insertFromMimeData, which can shorten the text, and keys that add nothing, such as
  // arrows and Backspace, pass through.
  void keyPressEvent(QKeyEvent* e) override {
    if (limit > 0 && !isReadOnly()) {
      int cost = 0;
      const QString typed = e->text();
      // A new line costs 2, so with room for one character a letter still goes in but Enter does
      // not.
      if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        cost = 2;
      else if (!typed.isEmpty() && !e->matches(QKeySequence::Paste) &&
               (typed[0] == QLatin1Char('\t') || typed[0].isPrint()) &&
               e->modifiers() != Qt::ControlModifier && e->modifiers() != (Qt::ControlModifier | Qt::ShiftModifier))
        cost = PlatformLength(typed);
      if (cost > 0 && cost > Room()) {
        // An accepted key ends here, where an ignored one would go on to the parent widget.
        e->accept();
        return;
      }
    }
    QPlainTextEdit::keyPressEvent(e);
  }

  void insertFromMimeData(const QMimeData* source) override {
    if (limit <= 0 || !source->hasText())
      return QPlainTextEdit::insertFromMimeData(source);
    // The source is const and belongs to the clipboard or the drag, so the part that fits travels
    // in an object of its own.
    QString text = FittingFront(source->text(), Room());
    // When nothing fits, the edit stays as it is, selection included.
    if (text.isEmpty())
      return;
    QMimeData fitting;
    fitting.setText(text);
    QPlainTextEdit::insertFromMimeData(&fitting);
  }

  // Text from an input method arrives here and not as key presses, so the limit has to be applied
  // once more. Only the committed text is shortened; text still being composed passes whole. The
  // accepted flag is copied back because the base class set it on the replacement event.
  void inputMethodEvent(QInputMethodEvent* e) override {
    if (limit <= 0 || e->commitString().isEmpty())
      return QPlainTextEdit::inputMethodEvent(e);
    QInputMethodEvent fitting(e->preeditString(), e->attributes());
    fitting.setCommitString(FittingFront(e->commitString(), Room()), e->replacementStart(), e->replacementLength());
    QPlainTextEdit::inputMethodEvent(&fitting);
    e->setAccepted(fitting.isAccepted());
  }

private:
  // What may still go in place of the selection.
  int Room() const {
    // The selection counts as free because an insertion replaces it: limit 10, length 9 and 3
    // selected leave 10 - (9 - 3) = 4. A longer text set by the program can make the result
    // negative, and then nothing fits.
    const int length = PlatformLength(toPlainText());
    return limit - (length - PlatformLength(textCursor().selectedText()));
  }
};

// The input rule of a line edit made here (null for any other).
TLineInput* LineInputOf(QLineEdit* line) {
  // The const_cast is needed because validator() returns a const pointer, though the object was
  // created non-const in this file.
  return line ? dynamic_cast<TLineInput*>(const_cast<QValidator*>(line->validator())) : nullptr;
}

} // namespace

// ---- CControl

void CControl::AttachControl(QWidget* w, CWnd* parent_, int id, unsigned style) {
  Attach(w, parent_, id);
  if (parent_)
    parent_->controlOrder.push_back(w);
  // Anything but a radio button ends a run of radio buttons.
  auto* button = dynamic_cast<CButton*>(this);
  // Radio buttons A and B, then an edit, then radio button C: C begins a group of its own even
  // without WS_GROUP, because JoinRadioGroup finds no current group.
  if (parent_ && !(button && button->IsRadio()))
    parent_->radioGroup = nullptr;
  if (style & WS_DISABLED)
    w->setEnabled(false);
  // The explicit hide also keeps the widget hidden when its parent is shown later; a child that
  // was merely not shown yet would appear together with it.
  if (!(style & WS_VISIBLE))
    w->hide();
}

// Callers fill in the details and the code is added here, in this function's own copy. A control
// without a parent reports to nobody.
void CControl::Notify(int code, TNotifyInfo info) {
  info.code = code;
  if (GetParent())
    GetParent()->OnChildNotify(GetDlgCtrlID(), info);
}

// Runs a change with the control's signals blocked, so that it does not come back as a
// notification. Without a widget the change is not run at all, and several callers rely on this
// instead of checking for null. Calls may nest: an inner one finds the objects blocked and leaves
// them blocked for the outer one.
void CControl::Quietly(const std::function<void()>& change) {
  QWidget* w = GetWidget();
  if (!w)
    return;
  // Some controls signal from inner objects (selection models, line edits);
  // each object is blocked once and restored to what it was, last first.
  // Item models stay heard: their views lay out and show rows only when told.
  std::vector<QObject*> objects{w};
  for (QObject* child : w->findChildren<QObject*>())
    if (!qobject_cast<QAbstractItemModel*>(child))
      objects.push_back(child);
  // The selection model is added by hand in case it is not among the view's descendants; if it is,
  // sorting and unique remove the second entry.
  if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->selectionModel())
    objects.push_back(view->selectionModel());
  std::sort(objects.begin(), objects.end());
  objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
  // The change may delete some of these objects, such as items' helpers or editors; a QPointer is
  // null by then and the object is skipped.
  std::vector<std::pair<QPointer<QObject>, bool>> previous;
  for (QObject* o : objects)
    previous.emplace_back(o, o->blockSignals(true));
  // A change that throws must not leave the control mute, so the blocks are undone before the
  // exception goes on.
  try {
    change();
  } catch (...) {
    for (auto it = previous.rbegin(); it != previous.rend(); ++it)
      if (it->first)
        it->first->blockSignals(it->second);
    throw;
  }
  for (auto it = previous.rbegin(); it != previous.rend(); ++it)
    if (it->first)
      it->first->blockSignals(it->second);
}

// ---- CStatic

bool CStatic::Create(CWnd* parent, int id, const std::string& text, unsigned style) {
  // A control wraps one widget at a time: a second Create fails and leaves the first widget alone.
  // The other controls keep the same rule.
  if (IsCreated())
    return false;
  auto* label = new QLabel(ToQString(text), parent ? parent->GetWidget() : nullptr);
  // By default a label guesses the format and would show a text that looks like HTML as rich text,
  // without its tags.
  label->setTextFormat(Qt::PlainText);
  AttachControl(label, parent, id, style);
  return true;
}

QLabel* CStatic::Label() const { return static_cast<QLabel*>(GetWidget()); }

void CStatic::SetWindowText(const std::string& text) {
  if (Label())
    Label()->setText(ToQString(text));
}

std::string CStatic::GetWindowText() const { return Label() ? FromQString(Label()->text()) : std::string(); }

// ---- CButton

bool CButton::Create(CWnd* parent, int id, const std::string& text, unsigned style_) {
  if (IsCreated())
    return false;
  style = style_;
  QWidget* owner = parent ? parent->GetWidget() : nullptr;
  QString caption = ToQString(text);
  QWidget* w = nullptr;
  // A kind not named here becomes a push button. The group box is the odd one out: QGroupBox is no
  // QAbstractButton, so the text methods try both classes.
  switch (style & BS_TYPEMASK) {
  case BS_GROUPBOX:
    w = new QGroupBox(caption, owner);
    break;
  case BS_AUTOCHECKBOX:
  case BS_AUTO3STATE: {
    auto* box = new QCheckBox(caption, owner);
    box->setTristate((style & BS_TYPEMASK) == BS_AUTO3STATE);
    w = box;
    break;
  }
  case BS_AUTORADIOBUTTON: {
    auto* radio = new QRadioButton(caption, owner);
    // Left to itself, Qt makes all radio buttons of one parent exclude each other. Here the groups
    // follow WS_GROUP and the order of creation, through JoinRadioGroup.
    radio->setAutoExclusive(false);
    w = radio;
    break;
  }
  default: {
    auto* push = new QPushButton(caption, owner);
    // In a dialog an auto-default button becomes the default when it gets the focus; that role is
    // kept for BS_DEFPUSHBUTTON.
    push->setAutoDefault(false);
    push->setDefault((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
    w = push;
    break;
  }
  }
  if (IsRadio())
    groupStart = JoinRadioGroup(static_cast<QAbstractButton*>(w), parent, style);
  AttachControl(w, parent, id, style);
  // A group box gives null here and so reports no clicks.
  if (auto* button = qobject_cast<QAbstractButton*>(w))
    // clicked is the user's alone: setChecked does not emit it.
    QObject::connect(button, &QAbstractButton::clicked, w, [this] { Notify(BN_CLICKED); });
  return true;
}

// Adds the button to the parent's current group or opens a new one, and returns whether it opened
// one. If the first and third of four radio buttons have WS_GROUP, the groups are {1, 2} and {3,
// 4}. A button without a parent counts as a start but joins no group.
bool CControl::JoinRadioGroup(QAbstractButton* button, CWnd* parent, unsigned style) {
  if (!parent)
    return true;
  bool start = (style & WS_GROUP) != 0 || !parent->radioGroup;
  if (start) {
    // The group is a child of the parent's widget and is deleted with it.
    auto* group = new QButtonGroup(parent->GetWidget());
    group->setExclusive(true);
    parent->radioGroup = group;
  }
  static_cast<QButtonGroup*>(parent->radioGroup.data())->addButton(button);
  return start;
}

QGroupBox* CButton::GroupBox() const { return qobject_cast<QGroupBox*>(GetWidget()); }

void CButton::SetWindowText(const std::string& text) {
  if (auto* b = qobject_cast<QAbstractButton*>(GetWidget()))
    b->setText(ToQString(text));
  else if (auto* g = GroupBox())
    g->setTitle(ToQString(text));
}

std::string CButton::GetWindowText() const {
  if (auto* b = qobject_cast<QAbstractButton*>(GetWidget()))
    return FromQString(b->text());
  if (auto* g = GroupBox())
    return FromQString(g->title());
  return {};
}

int CButton::GetCheck() const {
  // The check box must be tried first: it is a QAbstractButton too, and isChecked could not tell
  // the half-checked state from the checked one.
  if (auto* box = qobject_cast<QCheckBox*>(GetWidget()))
    return box->checkState() == Qt::Checked ? BST_CHECKED
           : box->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE
                                                       : BST_UNCHECKED;
  if (auto* b = qobject_cast<QAbstractButton*>(GetWidget()))
    return b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
  return BST_UNCHECKED;
}

void CButton::SetCheck(int check) {
  Quietly([&] {
    if (auto* box = qobject_cast<QCheckBox*>(GetWidget())) {
      // A two-state box shows anything but unchecked as checked.
      box->setCheckState(check == BST_UNCHECKED       ? Qt::Unchecked
                         : check == BST_INDETERMINATE && box->isTristate() ? Qt::PartiallyChecked
                                                                           : Qt::Checked);
    } else if (auto* b = qobject_cast<QAbstractButton*>(GetWidget())) {
      // Unchecking the group's checked button is the one case that needs the detour; a button that
      // is unchecked already takes the plain path below.
      if (check == BST_UNCHECKED && b->group() && b->isChecked()) {
        // An exclusive group will not let its checked button go by itself.
        b->group()->setExclusive(false);
        b->setChecked(false);
        b->group()->setExclusive(true);
      } else {
        b->setChecked(check != BST_UNCHECKED);
        // Tab enters a radio group at its checked button, as on the desktop
        // platform; the toolkit moves the tab stop only with the focus.
        if (b->isChecked() && b->group())
          for (auto* other : b->group()->buttons())
            other->setFocusPolicy(other == b ? Qt::FocusPolicy(other->focusPolicy() | Qt::TabFocus)
                                             : Qt::FocusPolicy(other->focusPolicy() & ~Qt::TabFocus));
      }
    }
  });
}

void CButton::Click() {
  // Acts as if the user had clicked: clicked is emitted, so BN_CLICKED goes to the parent, and a
  // disabled button does nothing.
  if (auto* b = qobject_cast<QAbstractButton*>(GetWidget()))
    b->click();
}

// ---- CEdit

bool CEdit::Create(CWnd* parent, int id, unsigned style) {
  if (IsCreated())
    return false;
  QWidget* owner = parent ? parent->GetWidget() : nullptr;
  multiLine = (style & ES_MULTILINE) != 0;
  QWidget* w;
  if (multiLine) {
    auto* text = new TLimitedTextEdit(owner);
    // Tab moves on to the next control instead of putting a tab character into the text.
    text->setTabChangesFocus(true);
    text->setReadOnly(style & ES_READONLY);
    // The platform's text change is reported for program changes too.
    QObject::connect(text, &QPlainTextEdit::textChanged, text, [this] { Notify(EN_CHANGE); });
    w = text;
  } else {
    auto* line = new QLineEdit(owner);
    line->setReadOnly(style & ES_READONLY);
    // Set even without ES_NUMBER, because the validator also carries the length limit.
    line->setValidator(new TLineInput(line, (style & ES_NUMBER) != 0));
    // Uses textChanged and not textEdited, so SetWindowText is reported as well. A handler that
    // sets a different text is therefore entered again.
    QObject::connect(line, &QLineEdit::textChanged, line, [this] { Notify(EN_CHANGE); });
    w = line;
  }
  // The filter only listens: it returns false on each path, so the edit still handles the event
  // itself.
  w->installEventFilter(new TEventFilter(w, [this](QObject*, QEvent* e) {
    // A popup over the edit (its context menu) leaves the focus where it is
    // on the desktop platform: a count being retyped must not be committed.
    if ((e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) &&
        static_cast<QFocusEvent*>(e)->reason() == Qt::PopupFocusReason)
      return false;
    if (e->type() == QEvent::FocusIn)
      Notify(EN_SETFOCUS);
    else if (e->type() == QEvent::FocusOut)
      Notify(EN_KILLFOCUS);
    return false;
  }));
  AttachControl(w, parent, id, style);
  return true;
}

QLineEdit* CEdit::LineEdit() const { return qobject_cast<QLineEdit*>(GetWidget()); }
QPlainTextEdit* CEdit::TextEdit() const { return qobject_cast<QPlainTextEdit*>(GetWidget()); }

void CEdit::SetWindowText(const std::string& text) {
  if (auto* line = LineEdit()) {
    // This text goes through TLineInput too, which lets it by because the line counts as
    // unmodified at that moment.
    line->setText(ToQString(text));
  } else if (auto* edit = TextEdit()) {
    edit->setPlainText(EditToQt(text));
  }
}

std::string CEdit::GetWindowText() const {
  if (auto* line = LineEdit())
    return FromQString(line->text());
  if (auto* edit = TextEdit()) {
    // The plain text would turn non-breaking spaces into spaces, so an untouched
    // text would come back changed; only the line breaks are taken apart here.
    QString q = edit->document()->toRawText();
    for (QChar& c : q)
      if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
        c = QLatin1Char('\n');
    // Runs after the loop so that both kinds of Qt's own breaks are covered: "a" and "b" on two
    // lines come out as four characters.
    q.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return FromQString(q);
  }
  return {};
}

// The limit holds back what the user types or pastes, never text the program sets.
void CEdit::LimitText(int maxChars) {
  // A negative value is stored as 0, which means no limit for a multi-line edit and the default
  // limit for a line edit.
  limit = maxChars > 0 ? maxChars : 0;
  EnforceLimit();
}

void CEdit::EnforceLimit() {
  if (auto* input = LineInputOf(LineEdit()))
    input->SetLimit(limit);
  else if (auto* edit = dynamic_cast<TLimitedTextEdit*>(TextEdit()))
    edit->limit = limit;
}

void CEdit::SetReadOnly(bool readOnly) {
  if (auto* line = LineEdit())
    line->setReadOnly(readOnly);
  else if (auto* edit = TextEdit())
    edit->setReadOnly(readOnly);
}

void CEdit::SetSel(int start, int end) {
  // A negative start removes the selection, and a negative or too large end means the end of the
  // text. With "hello", (0, -1) selects all five characters and (3, 99) selects "lo".
  if (auto* line = LineEdit()) {
    int size = static_cast<int>(line->text().size());
    if (start < 0) {
      line->deselect();
      return;
    }
    if (end < 0 || end > size)
      end = size;
    start = std::min(start, size);
    line->setSelection(start, end - start);
  }
}

// ---- CSpinButtonCtrl

namespace {

// Up and Down, plain or on the number pad, step an enabled up-down as its arrows do.
bool StepOnArrowKey(CSpinButtonCtrl& spin, QEvent* e) {
  // True tells the event filter that the key is used up, so the edit does not see it. Other keys,
  // and arrows with Shift or Ctrl, are passed on.
  if (e->type() != QEvent::KeyPress || !spin.IsWindowEnabled())
    return false;
  const auto* press = static_cast<QKeyEvent*>(e);
  const int key = press->key();
  if ((key != Qt::Key_Up && key != Qt::Key_Down) || (press->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
    return false;
  spin.Step(key == Qt::Key_Up ? +1 : -1);
  return true;
}

} // namespace

bool CSpinButtonCtrl::Create(CWnd* parent, int id, unsigned style) {
  if (IsCreated())
    return false;
  auto* box = new QWidget(parent ? parent->GetWidget() : nullptr);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  up = new QToolButton(box);
  up->setArrowType(Qt::UpArrow);
  down = new QToolButton(box);
  down->setArrowType(Qt::DownArrow);
  // Both arrows together as high as the edit beside them, as on the desktop
  // platform: at their own height they double every row of a grid of counts.
  // Given a taller place (beside a portrait), the two keep together in its middle.
  const int arrowHeight = (QLineEdit().sizeHint().height() + 1) / 2;
  layout->addStretch(1);
  for (auto* b : {up, down}) {
    b->setFixedHeight(arrowHeight);
    // While an arrow is held down, clicked is emitted again and again, and Step runs each time.
    b->setAutoRepeat(true);
    // Neither this policy nor the TabFocus given to the up arrow below takes the focus on a click,
    // so an edit being typed in keeps it.
    b->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(b);
  }
  layout->addStretch(1);
  QObject::connect(up, &QToolButton::clicked, box, [this] { Step(+1); });
  QObject::connect(down, &QToolButton::clicked, box, [this] { Step(-1); });
  // Without a buddy to type into, the arrows are the only way to the value: the
  // up arrow stands in the tab order and the arrow keys step it.
  up->setFocusPolicy(Qt::TabFocus);
  up->installEventFilter(new TEventFilter(up, [this](QObject*, QEvent* e) { return StepOnArrowKey(*this, e); }));
  AttachControl(box, parent, id, style);
  return true;
}

// Call it after Create of both controls: without the arrows or the buddy's widget no key filter is
// installed. A null buddy puts the up arrow back in the tab order.
void CSpinButtonCtrl::SetBuddy(CEdit* buddy_) {
  buddy = buddy_;
  // The buddy takes the keys: its up and down arrow keys step it, as the arrows do.
  if (up)
    up->setFocusPolicy(buddy ? Qt::NoFocus : Qt::TabFocus);
  // The filter stays on this edit when another buddy is set later. It therefore compares the edit
  // it was made for with the current buddy, and a former buddy's arrow keys no longer step the
  // value.
  if (buddy && buddy->GetWidget() && up)
    buddy->GetWidget()->installEventFilter(new TEventFilter(
        up, [this, edit = buddy](QObject*, QEvent* e) { return buddy == edit && StepOnArrowKey(*this, e); }));
}

void CSpinButtonCtrl::SetRange32(int lower_, int upper_) {
  // The position is not touched here. The new range takes effect at the next SetPos32, or when
  // GetPos32 reads a number from the buddy.
  lower = lower_;
  upper = upper_;
}

void CSpinButtonCtrl::GetRange32(int& lower_, int& upper_) const {
  lower_ = lower;
  upper_ = upper;
}

void CSpinButtonCtrl::SetPos32(int pos_) {
  // std::clamp is undefined when its lower bound is above the upper one, so the two are ordered
  // first; a reversed range is allowed here.
  pos = std::clamp(pos_, std::min(lower, upper), std::max(lower, upper));
  // The edit reports this text as EN_CHANGE, just like one typed by the user.
  if (buddy)
    buddy->SetWindowText(std::to_string(pos));
}

int CSpinButtonCtrl::GetPos32() const {
  int value = pos;
  // The user may have typed since the last step, so the buddy's text comes before pos, which
  // counts only if there is no buddy or its text is not a number. Parsing in 64 bits lets the
  // clamp work on values beyond int: "99999999999" in a range of 0 to 100 gives 100.
  if (buddy) {
    bool ok = false;
    long long parsed = QString::fromStdString(buddy->GetWindowText()).trimmed().toLongLong(&ok);
    if (ok)
      value = static_cast<int>(std::clamp<long long>(parsed, std::min(lower, upper), std::max(lower, upper)));
  }
  return value;
}

void CSpinButtonCtrl::Step(int delta) {
  // A reversed range (upper below lower) runs the arrows the other way.
  int direction = upper >= lower ? delta : -delta;
  TNotifyInfo info;
  info.position = GetPos32();
  info.delta = direction;
  // Sent before the move, with the old position and the step. Notify gets a copy, so a handler
  // cannot change the step, and a position it sets itself is overwritten below.
  Notify(UDN_DELTAPOS, info);
  // Adding in 64 bits keeps a step at the edge of int from overflowing before the clamp.
  long long next = static_cast<long long>(info.position) + direction;
  SetPos32(static_cast<int>(std::clamp<long long>(next, std::min(lower, upper), std::max(lower, upper))));
}

// ---- CComboBox

bool CComboBox::Create(CWnd* parent, int id, unsigned style) {
  if (IsCreated())
    return false;
  auto* combo = new QComboBox(parent ? parent->GetWidget() : nullptr);
  sorted = (style & CBS_SORT) != 0;
  // Pressing Enter in the edit must not add the typed text to the entries.
  combo->setInsertPolicy(QComboBox::NoInsert);
  // The low two bits select the kind of combo box; one that is not CBS_DROPDOWN has no edit and
  // offers only its entries.
  if ((style & 0x3) == CBS_DROPDOWN) {
    combo->setEditable(true);
    // The desktop platform's combo box completes nothing: a typed "2" must not
    // become an entry "2000".
    combo->setCompleter(nullptr);
    // lineEdit() is null until setEditable(true), so this has to come after it.
    combo->lineEdit()->setValidator(new TLineInput(combo->lineEdit(), (style & ES_NUMBER) != 0));
    // Unlike textChanged, textEdited is emitted only for the user's changes.
    QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [this] { Notify(CBN_EDITCHANGE); });
  }
  // This signal fires for changes made by the program as well; the methods below hold it back with
  // Quietly, so CBN_SELCHANGE stands for a choice of the user.
  QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this] { Notify(CBN_SELCHANGE); });
  AttachControl(combo, parent, id, style);
  return true;
}

QComboBox* CComboBox::Combo() const { return static_cast<QComboBox*>(GetWidget()); }

int CComboBox::AddString(const std::string& text) {
  // Before Create the count is 0, so the lambda is not called with a null combo box and
  // InsertString answers CB_ERR.
  return InsertString(sorted ? SortedPosition(GetCount(), [this](int i) { return Combo()->itemText(i); }, ToQString(text))
                             : GetCount(),
                      text);
}

int CComboBox::InsertString(int index, const std::string& text) {
  // An index equal to the count appends, as a negative one does; a larger one fails. The sort
  // order is not looked at here, only in AddString.
  if (!Combo() || index > GetCount())
    return CB_ERR;
  if (index < 0)
    index = GetCount();
  Quietly([&] {
    // A drop-down list must not pick the first entry by itself.
    int current = Combo()->currentIndex();
    // setCurrentIndex copies the entry's text into the edit, so a text the user has typed is saved
    // here and put back at the end.
    QString editText = Combo()->isEditable() ? Combo()->currentText() : QString();
    Combo()->insertItem(index, ToQString(text));
    // The selection stays on the same entry: inserting at 1 while entry 2 is selected moves the
    // selection to 3.
    Combo()->setCurrentIndex(current < 0 ? -1 : current >= index ? current + 1 : current);
    if (Combo()->isEditable())
      Combo()->setEditText(editText);
  });
  return index;
}

int CComboBox::DeleteString(int index) {
  if (!Combo() || !InRange(index, GetCount()))
    return CB_ERR;
  Quietly([&] {
    // As on the desktop platform, removing the selected entry selects nothing
    // (the combo box would pick a neighbour) and leaves the edit's text.
    const bool selected = Combo()->currentIndex() == index;
    QString editText = Combo()->isEditable() ? Combo()->currentText() : QString();
    Combo()->removeItem(index);
    if (selected)
      Combo()->setCurrentIndex(-1);
    if (Combo()->isEditable())
      Combo()->setEditText(editText);
  });
  return GetCount();
}

void CComboBox::ResetContent() {
  // No null check is needed: Quietly skips the lambda when there is no widget.
  Quietly([&] { Combo()->clear(); });
}

int CComboBox::GetCount() const { return Combo() ? Combo()->count() : 0; }

int CComboBox::GetCurSel() const { return Combo() ? Combo()->currentIndex() : CB_ERR; }

int CComboBox::SetCurSel(int index) {
  if (!Combo())
    return CB_ERR;
  // An index outside, -1 included, clears the selection and the edit and returns CB_ERR, so that
  // answer is the expected one when clearing on purpose.
  bool valid = InRange(index, GetCount());
  Quietly([&] {
    Combo()->setCurrentIndex(valid ? index : -1);
    if (!valid && Combo()->isEditable())
      Combo()->setEditText(QString());
  });
  return valid ? index : CB_ERR;
}

std::string CComboBox::GetLBText(int index) const {
  return InRange(index, GetCount()) ? FromQString(Combo()->itemText(index)) : std::string();
}

int CComboBox::FindStringExact(int startAfter, const std::string& text) const {
  QString q = ToQString(text);
  int count = GetCount();
  for (int k = 1; k <= count; ++k) {
    // Begins behind startAfter and wraps round, so startAfter itself comes last: with 4 entries
    // and startAfter 2 the order is 3, 0, 1, 2. An empty list skips the loop, and with it the
    // division by 0.
    int i = ((startAfter < 0 ? -1 : startAfter) + k) % count;
    if (QString::compare(Combo()->itemText(i), q, Qt::CaseInsensitive) == 0)
      return i;
  }
  return CB_ERR;
}

std::uintptr_t CComboBox::GetItemData(int index) const {
  // An entry without data and an index outside both give 0.
  return InRange(index, GetCount()) ? static_cast<std::uintptr_t>(Combo()->itemData(index, DataRole).toULongLong()) : 0;
}

int CComboBox::SetItemData(int index, std::uintptr_t data) {
  if (!InRange(index, GetCount()))
    return CB_ERR;
  Quietly([&] { Combo()->setItemData(index, QVariant::fromValue<qulonglong>(data), DataRole); });
  return 0;
}

void CComboBox::SetWindowText(const std::string& text) {
  if (Combo() && Combo()->isEditable())
    Quietly([&] { Combo()->setEditText(ToQString(text)); });
}

std::string CComboBox::GetWindowText() const { return Combo() ? FromQString(Combo()->currentText()) : std::string(); }

void CComboBox::LimitText(int maxChars) {
  // A combo box without an edit has no line edit to limit, and the call then does nothing.
  if (auto* input = LineInputOf(Combo() ? Combo()->lineEdit() : nullptr))
    input->SetLimit(maxChars);
}

// ---- CListBox

bool CListBox::Create(CWnd* parent, int id, unsigned style) {
  if (IsCreated())
    return false;
  auto* list = new QListWidget(parent ? parent->GetWidget() : nullptr);
  sorted = (style & LBS_SORT) != 0;
  // LBS_EXTENDEDSEL wins when both multiple-selection styles are set.
  list->setSelectionMode(style & LBS_EXTENDEDSEL   ? QAbstractItemView::ExtendedSelection
                         : style & LBS_MULTIPLESEL ? QAbstractItemView::MultiSelection
                                                   : QAbstractItemView::SingleSelection);
  if (style & LBS_MULTICOLUMN) {
    // Columns fill top to bottom, then left to right.
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
  }
  QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this] { Notify(LBN_SELCHANGE); });
  QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this] { Notify(LBN_DBLCLK); });
  list->installEventFilter(new TEventFilter(list, [this](QObject*, QEvent* e) {
    // Returning true uses the key up, so the view itself does not act on it.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
      Notify(LBN_DELETEKEY);
      return true;
    }
    return false;
  }));
  // A click below the last entry only takes the focus; the view would clear
  // the selection, the desktop platform's list box keeps it.
  list->viewport()->installEventFilter(new TEventFilter(list, [list, held = false](QObject*, QEvent* e) mutable {
    const auto type = e->type();
    // The release that belongs to a swallowed press is swallowed as well, or the view would see a
    // release without its press. exchange reads and clears the flag in one step.
    if (type == QEvent::MouseButtonRelease)
      return std::exchange(held, false); // the end of a press held back
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
      return false;
    if (list->itemAt(static_cast<QMouseEvent*>(e)->position().toPoint()))
      return false;
    // The view does not see the press, so the focus is set by hand.
    list->setFocus(Qt::MouseFocusReason);
    held = true;
    return true;
  }));
  AttachControl(list, parent, id, style);
  return true;
}

QListWidget* CListBox::List() const { return static_cast<QListWidget*>(GetWidget()); }

int CListBox::AddString(const std::string& text) {
  return InsertString(sorted ? SortedPosition(GetCount(), [this](int i) { return List()->item(i)->text(); }, ToQString(text))
                             : GetCount(),
                      text);
}

int CListBox::InsertString(int index, const std::string& text) {
  if (!List() || index > GetCount())
    return LB_ERR;
  if (index < 0)
    index = GetCount();
  // Unlike in the combo box, no index has to be shifted: the list's selection moves along with its
  // items.
  Quietly([&] { List()->insertItem(index, ToQString(text)); });
  return index;
}

int CListBox::DeleteString(int index) {
  if (!List() || !InRange(index, GetCount()))
    return LB_ERR;
  Quietly([&] {
    // The view would select a neighbour of a removed selected entry; the
    // desktop platform selects nothing.
    const bool selected = List()->item(index)->isSelected();
    // takeItem gives up ownership of the item, so it must be deleted here.
    delete List()->takeItem(index);
    // In the multiple modes other entries may be selected too, and they have to stay so.
    if (selected && List()->selectionMode() == QAbstractItemView::SingleSelection)
      List()->clearSelection();
  });
  return GetCount();
}

void CListBox::ResetContent() {
  Quietly([&] { List()->clear(); });
}

int CListBox::GetCount() const { return List() ? List()->count() : 0; }

int CListBox::GetCurSel() const {
  if (!List())
    return LB_ERR;
  // With single selection the selected entry counts and not the current row, since a row can be
  // current without being selected. In the other modes the answer is the current row, which is -1
  // when there is none.
  if (List()->selectionMode() == QAbstractItemView::SingleSelection) {
    auto selected = List()->selectedItems();
    return selected.isEmpty() ? LB_ERR : List()->row(selected.front());
  }
  return List()->currentRow();
}

int CListBox::SetCurSel(int index) {
  if (!List())
    return LB_ERR;
  bool valid = InRange(index, GetCount());
  Quietly([&] {
    // Clearing first leaves just the one entry selected in the multiple modes too. What
    // setCurrentRow selects depends on the mode, so the entry is selected explicitly afterwards.
    List()->clearSelection();
    List()->setCurrentRow(valid ? index : -1);
    if (valid)
      List()->item(index)->setSelected(true);
  });
  // The desktop's list box brings the chosen row into view; quietly chosen, Qt's view
  // does not hear of it.
  if (valid)
    List()->scrollToItem(List()->item(index));
  return valid ? index : LB_ERR;
}

std::string CListBox::GetText(int index) const {
  return InRange(index, GetCount()) ? FromQString(List()->item(index)->text()) : std::string();
}

std::uintptr_t CListBox::GetItemData(int index) const {
  return InRange(index, GetCount()) ? static_cast<std::uintptr_t>(List()->item(index)->data(DataRole).toULongLong()) : 0;
}

int CListBox::SetItemData(int index, std::uintptr_t data) {
  if (!InRange(index, GetCount()))
    return LB_ERR;
  Quietly([&] { List()->item(index)->setData(DataRole, QVariant::fromValue<qulonglong>(data)); });
  return 0;
}

int CListBox::FindStringExact(int startAfter, const std::string& text) const {
  QString q = ToQString(text);
  int count = GetCount();
  // The same search with wrap-round as in CComboBox::FindStringExact.
  for (int k = 1; k <= count; ++k) {
    int i = ((startAfter < 0 ? -1 : startAfter) + k) % count;
    if (QString::compare(List()->item(i)->text(), q, Qt::CaseInsensitive) == 0)
      return i;
  }
  return LB_ERR;
}

int CListBox::GetSel(int index) const {
  // Three answers: 1 selected, 0 not selected, LB_ERR for an index outside.
  return InRange(index, GetCount()) ? (List()->item(index)->isSelected() ? 1 : 0) : LB_ERR;
}

int CListBox::SetSel(int index, bool select) {
  if (!List())
    return LB_ERR;
  Quietly([&] {
    // Index -1 stands for all entries.
    if (index == -1) {
      for (int i = 0; i < GetCount(); ++i)
        List()->item(i)->setSelected(select);
    } else if (InRange(index, GetCount())) {
      List()->item(index)->setSelected(select);
    }
  });
  return index == -1 || InRange(index, GetCount()) ? 0 : LB_ERR;
}

int CListBox::GetSelCount() const { return List() ? static_cast<int>(List()->selectedItems().size()) : LB_ERR; }

std::vector<int> CListBox::GetSelItems() const {
  std::vector<int> rows;
  // Walking the rows gives them in ascending order, which selectedItems does not promise.
  for (int i = 0; i < GetCount(); ++i)
    if (List()->item(i)->isSelected())
      rows.push_back(i);
  return rows;
}

void CListBox::SetColumnWidth(int width) {
  // A fixed grid makes all cells equally large, one text line plus 2 pixels high. A width of 0 or
  // less is ignored, because an empty grid size would turn the grid off.
  if (List() && width > 0)
    List()->setGridSize(QSize(width, List()->fontMetrics().height() + 2));
}

void CListBox::SplitIntoColumns(int columns) {
  QListWidget* list = List();
  if (!list || columns <= 0)
    return;
  // The property holds the number of columns, and its presence shows that the resize filter is
  // already installed. A second call changes only the number, which the filter reads at each
  // resize; without this check every call would add one more filter.
  const bool following = list->property("qvColumns").isValid();
  list->setProperty("qvColumns", columns);
  // The division rounds down, so the columns fit: 200 pixels in 3 columns give 66 each, 198
  // together.
  SetColumnWidth(list->viewport()->width() / columns);
  if (following)
    return;
  list->viewport()->installEventFilter(new TEventFilter(list, [list](QObject*, QEvent* e) {
    if (e->type() == QEvent::Resize) {
      const int n = list->property("qvColumns").toInt();
      // When there are fewer pixels than columns, the width would be 0, and the former grid is
      // kept.
      if (n > 0 && list->viewport()->width() / n > 0)
        list->setGridSize(QSize(list->viewport()->width() / n, list->fontMetrics().height() + 2));
    }
    return false;
  }));
}

// ---- CCheckListBox

bool CCheckListBox::Create(CWnd* parent, int id, unsigned style) {
  if (!CListBox::Create(parent, id, style))
    return false;
  // itemChanged fires for any change to an item's data. AddString, SetCheck and SetItemData run in
  // Quietly, which blocks the list's signals, so what gets through is the user's tick.
  QObject::connect(List(), &QListWidget::itemChanged, List(), [this](QListWidgetItem* item) {
    TNotifyInfo info;
    info.item = List()->row(item);
    Notify(CLBN_CHKCHANGE, info);
  });
  return true;
}

int CCheckListBox::AddString(const std::string& text) {
  int index = CListBox::AddString(text);
  if (index >= 0)
    Quietly([&] {
      // An item shows a box only once it has a check state, so a new entry is unchecked
      // explicitly.
      QListWidgetItem* item = List()->item(index);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    });
  return index;
}

int CCheckListBox::GetCheck(int index) const {
  if (!InRange(index, GetCount()))
    return BST_UNCHECKED;
  return List()->item(index)->checkState() == Qt::Checked ? BST_CHECKED : BST_UNCHECKED;
}

void CCheckListBox::SetCheck(int index, int check) {
  // Any value but 0 ticks the entry; there is no third state here.
  if (InRange(index, GetCount()))
    Quietly([&] { List()->item(index)->setCheckState(check ? Qt::Checked : Qt::Unchecked); });
}

// ---- CListCtrl

bool CListCtrl::Create(CWnd* parent, int id, unsigned style) {
  if (IsCreated())
    return false;
  auto* tree = new QTreeWidget(parent ? parent->GetWidget() : nullptr);
  // The tree widget serves as a flat table: rows are top-level items, without branches or
  // expanding. It starts with no columns, and InsertColumn adds them.
  tree->setRootIsDecorated(false);
  tree->setItemsExpandable(false);
  tree->setUniformRowHeights(true);
  tree->setColumnCount(0);
  tree->setSelectionMode(style & LVS_SINGLESEL ? QAbstractItemView::SingleSelection
                                               : QAbstractItemView::ExtendedSelection);
  tree->header()->setSectionsClickable(!(style & LVS_NOSORTHEADER));
  tree->header()->setStretchLastSection(false);
  // Item state changes report whoever made them.
  QObject::connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, tree,
                   [this](const QItemSelection& selected, const QItemSelection& deselected) {
                     auto report = [this](const QItemSelection& part, unsigned oldState, unsigned newState) {
                       std::vector<int> rows;
                       // A selection holds one index for each column, so only column 0 is taken,
                       // to report a row once. The row numbers are gathered before anything is
                       // sent, and the reports run from top to bottom.
                       for (const QModelIndex& index : part.indexes())
                         if (index.column() == 0)
                           rows.push_back(index.row());
                       std::sort(rows.begin(), rows.end());
                       for (int row : rows) {
                         TNotifyInfo info;
                         info.item = row;
                         info.oldState = oldState;
                         info.newState = newState;
                         Notify(LVN_ITEMCHANGED, info);
                       }
                     };
                     // Rows losing the selection come first: moving from row 2 to row 5 reports 2
                     // without LVIS_SELECTED and then 5 with it, so a handler that follows the
                     // reports ends on the new row.
                     report(deselected, LVIS_SELECTED, 0);
                     report(selected, 0, LVIS_SELECTED);
                   });
  QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree, [this, tree](QTreeWidgetItem* item) {
    TNotifyInfo info;
    info.item = tree->indexOfTopLevelItem(item);
    Notify(NM_DBLCLK, info);
  });
  QObject::connect(tree->header(), &QHeaderView::sectionClicked, tree, [this](int column) {
    TNotifyInfo info;
    info.item = column;
    Notify(LVN_COLUMNCLICK, info);
  });
  AttachControl(tree, parent, id, style);
  return true;
}

QTreeWidget* CListCtrl::Tree() const { return static_cast<QTreeWidget*>(GetWidget()); }

int CListCtrl::InsertColumn(int column, const std::string& heading, int width) {
  if (!Tree())
    return -1;
  int count = Tree()->columnCount();
  column = std::clamp(column, 0, count);
  // Qt adds the new column at the end, so the headings are rebuilt as a whole: "B" at 1 among "A",
  // "C" gives "A", "B", "C". Only the headings move and cell texts keep their column number, so
  // columns belong before rows.
  QStringList headings;
  for (int i = 0; i < count; ++i)
    headings << Tree()->headerItem()->text(i);
  headings.insert(column, ToQString(heading));
  Tree()->setColumnCount(count + 1);
  Tree()->setHeaderLabels(headings);
  Tree()->setColumnWidth(column, width);
  return column;
}

int CListCtrl::InsertItem(int index, const std::string& text) {
  if (!Tree())
    return -1;
  int count = GetItemCount();
  // Any index outside appends, whereas the list box refuses one above the count.
  if (index < 0 || index > count)
    index = count;
  auto* item = new QTreeWidgetItem;
  item->setText(0, ToQString(text));
  Tree()->insertTopLevelItem(index, item);
  return index;
}

bool CListCtrl::SetItemText(int item, int subItem, const std::string& text) {
  // At least one column is assumed, so the first text of a row can be set before any column
  // exists, as InsertItem does.
  if (!InRange(item, GetItemCount()) || !InRange(subItem, std::max(Tree()->columnCount(), 1)))
    return false;
  Tree()->topLevelItem(item)->setText(subItem, ToQString(text));
  return true;
}

std::string CListCtrl::GetItemText(int item, int subItem) const {
  if (!InRange(item, GetItemCount()) || subItem < 0)
    return {};
  return FromQString(Tree()->topLevelItem(item)->text(subItem));
}

bool CListCtrl::SetItemData(int item, std::uintptr_t data) {
  if (!InRange(item, GetItemCount()))
    return false;
  // Kept in column 0 beside the text, under its own role; SortItems hands this value to the
  // comparison.
  Tree()->topLevelItem(item)->setData(0, DataRole, QVariant::fromValue<qulonglong>(data));
  return true;
}

std::uintptr_t CListCtrl::GetItemData(int item) const {
  return InRange(item, GetItemCount())
             ? static_cast<std::uintptr_t>(Tree()->topLevelItem(item)->data(0, DataRole).toULongLong())
             : 0;
}

bool CListCtrl::DeleteItem(int item) {
  if (!InRange(item, GetItemCount()))
    return false;
  // Qt would make the removed current row's neighbour current and selected, a row
  // the user never chose; removing a row selects no other.
  QTreeWidgetItem* it = Tree()->topLevelItem(item);
  // NoUpdate lets go of the current row without touching the selection, so this step reports
  // nothing by itself.
  if (Tree()->selectionMode() == QAbstractItemView::SingleSelection && Tree()->currentItem() == it)
    Tree()->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
  delete Tree()->takeTopLevelItem(item);
  return true;
}

bool CListCtrl::DeleteAllItems() {
  if (!Tree())
    return false;
  Tree()->clear();
  return true;
}

int CListCtrl::GetItemCount() const { return Tree() ? Tree()->topLevelItemCount() : 0; }

bool CListCtrl::SetItemState(int item, unsigned state, unsigned mask) {
  if (!Tree() || (item != -1 && !InRange(item, GetItemCount())))
    return false;
  // Item -1 runs over all rows, any other item makes one pass. The mask names the states to touch
  // and state gives their values: mask LVIS_SELECTED with state 0 deselects. The signals are not
  // blocked, so changed rows are reported as LVN_ITEMCHANGED.
  for (int i = item == -1 ? 0 : item; i <= (item == -1 ? GetItemCount() - 1 : item); ++i) {
    QTreeWidgetItem* it = Tree()->topLevelItem(i);
    if (mask & LVIS_SELECTED)
      it->setSelected(state & LVIS_SELECTED);
    // Only one row has the focus, so it can be given to a row here but not taken away. NoUpdate
    // keeps the selection as it is.
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
      Tree()->setCurrentItem(it, 0, QItemSelectionModel::NoUpdate);
  }
  return true;
}

unsigned CListCtrl::GetItemState(int item, unsigned mask) const {
  if (!InRange(item, GetItemCount()))
    return 0;
  QTreeWidgetItem* it = Tree()->topLevelItem(item);
  // Focused means the tree's current item, which need not be selected; asked with mask
  // LVIS_SELECTED, such a row gives 0.
  unsigned state = (it->isSelected() ? LVIS_SELECTED : 0) | (Tree()->currentItem() == it ? LVIS_FOCUSED : 0);
  return state & mask;
}

int CListCtrl::GetNextItem(int start, int flags) const {
  // The row start itself is left out, so -1 begins at the top and each result can be passed in
  // again. With rows 1 and 4 selected and LVNI_SELECTED, the answers are 1, 4, -1.
  for (int i = std::max(start + 1, 0); i < GetItemCount(); ++i)
    if (!(flags & LVNI_SELECTED) || Tree()->topLevelItem(i)->isSelected())
      return i;
  return -1;
}

int CListCtrl::GetSelectedCount() const { return Tree() ? static_cast<int>(Tree()->selectedItems().size()) : 0; }

bool CListCtrl::EnsureVisible(int item) {
  if (!InRange(item, GetItemCount()))
    return false;
  Tree()->scrollToItem(Tree()->topLevelItem(item));
  return true;
}

bool CListCtrl::SortItems(const std::function<int(std::uintptr_t, std::uintptr_t)>& compare) {
  if (!Tree())
    return false;
  std::vector<QTreeWidgetItem*> items;
  std::vector<bool> selected;
  // Reordering is not a change of any item's state: nothing is reported.
  Quietly([&] {
    while (Tree()->topLevelItemCount() > 0) {
      QTreeWidgetItem* it = Tree()->topLevelItem(0);
      // Asked before the item is taken out, because the selection belongs to the view and is lost
      // with the removal.
      selected.push_back(it->isSelected());
      items.push_back(Tree()->takeTopLevelItem(0));
    }
    // Row numbers are sorted instead of the items, so items[i] and selected[i] stay paired. Data
    // 30, 10, 20 gives the order 1, 2, 0.
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i)
      order[i] = i;
    auto data = [&](std::size_t i) { return static_cast<std::uintptr_t>(items[i]->data(0, DataRole).toULongLong()); };
    // compare sees the rows' data, not their texts, and a negative answer puts the first one in
    // front. Being stable, the sort keeps equal rows in their former order, so an earlier sort
    // decides between them.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return compare(data(a), data(b)) < 0; });
    for (std::size_t i : order)
      Tree()->addTopLevelItem(items[i]);
    // A second pass, because an item can be selected only once it is in the tree again.
    for (std::size_t i : order)
      items[i]->setSelected(selected[i]);
  });
  return true;
}

// ---- CTreeCtrl

bool CTreeCtrl::Create(CWnd* parent, int id, unsigned style) {
  if (IsCreated())
    return false;
  auto* tree = new QTreeWidget(parent ? parent->GetWidget() : nullptr);
  tree->setHeaderHidden(true);
  tree->setColumnCount(1);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  // The selection change reports whoever made it.
  QObject::connect(tree, &QTreeWidget::currentItemChanged, tree, [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
    TNotifyInfo info;
    info.newItem = now;
    info.oldItem = before;
    Notify(TVN_SELCHANGED, info);
  });
  // Serves both signals, so TVN_ITEMEXPANDED also means collapsed; a handler learns which from
  // IsExpanded.
  auto expanded = [this](QTreeWidgetItem* item) {
    TNotifyInfo info;
    info.newItem = item;
    Notify(TVN_ITEMEXPANDED, info);
  };
  QObject::connect(tree, &QTreeWidget::itemExpanded, tree, expanded);
  QObject::connect(tree, &QTreeWidget::itemCollapsed, tree, expanded);
  QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree, [this](QTreeWidgetItem* item) {
    TNotifyInfo info;
    info.newItem = item;
    Notify(NM_DBLCLK, info);
  });
  AttachControl(tree, parent, id, style);
  return true;
}

QTreeWidget* CTreeCtrl::Tree() const { return static_cast<QTreeWidget*>(GetWidget()); }

HTREEITEM CTreeCtrl::InsertItem(const std::string& text, HTREEITEM parent, HTREEITEM after) {
  if (!Tree())
    return nullptr;
  auto* item = new QTreeWidgetItem(QStringList(ToQString(text)));
  if (parent) {
    // The item named by after counts only if it is a child of the same parent; otherwise the new
    // item goes to the end. With children A and B and after A, the index is 1.
    int index = after && after->parent() == parent ? parent->indexOfChild(after) + 1 : parent->childCount();
    parent->insertChild(index, item);
  } else {
    int index = after && !after->parent() ? Tree()->indexOfTopLevelItem(after) + 1 : Tree()->topLevelItemCount();
    Tree()->insertTopLevelItem(index, item);
  }
  return item;
}

bool CTreeCtrl::DeleteItem(HTREEITEM item) {
  // Null stands for the whole tree here, so a failed lookup must not be passed on unchecked.
  if (!item)
    return DeleteAllItems();
  // Deleting the item takes it out of the tree together with its children, and handles to any of
  // them are invalid from then on.
  delete item;
  return true;
}

bool CTreeCtrl::DeleteAllItems() {
  if (!Tree())
    return false;
  Tree()->clear();
  return true;
}

std::string CTreeCtrl::GetItemText(HTREEITEM item) const { return item ? FromQString(item->text(0)) : std::string(); }

bool CTreeCtrl::SetItemText(HTREEITEM item, const std::string& text) {
  if (!item)
    return false;
  item->setText(0, ToQString(text));
  return true;
}

std::uintptr_t CTreeCtrl::GetItemData(HTREEITEM item) const {
  return item ? static_cast<std::uintptr_t>(item->data(0, DataRole).toULongLong()) : 0;
}

bool CTreeCtrl::SetItemData(HTREEITEM item, std::uintptr_t data) {
  if (!item)
    return false;
  item->setData(0, DataRole, QVariant::fromValue<qulonglong>(data));
  return true;
}

bool CTreeCtrl::SetItemBold(HTREEITEM item, bool bold) {
  if (!item)
    return false;
  // font() returns a copy, so the changed font has to be set again; the rest of it stays as it
  // was.
  QFont font = item->font(0);
  font.setBold(bold);
  item->setFont(0, font);
  return true;
}

bool CTreeCtrl::IsItemBold(HTREEITEM item) const { return item && item->font(0).bold(); }

bool CTreeCtrl::Expand(HTREEITEM item, int code) {
  if (!item)
    return false;
  // Any code other than TVE_EXPAND and TVE_TOGGLE collapses the item.
  bool expand = code == TVE_EXPAND || (code == TVE_TOGGLE && !item->isExpanded());
  // Blocked signals mean that the program's own expanding is not reported as TVN_ITEMEXPANDED.
  Quietly([&] { item->setExpanded(expand); });
  return true;
}

bool CTreeCtrl::IsExpanded(HTREEITEM item) const { return item && item->isExpanded(); }

bool CTreeCtrl::SelectItem(HTREEITEM item) {
  if (!Tree())
    return false;
  // Runs outside Quietly, so when the current item changes, TVN_SELCHANGED reaches the parent
  // before this call returns. Null leaves no item selected.
  Tree()->setCurrentItem(item);
  if (item)
    Tree()->scrollToItem(item);
  return true;
}

HTREEITEM CTreeCtrl::GetSelectedItem() const { return Tree() ? Tree()->currentItem() : nullptr; }

HTREEITEM CTreeCtrl::GetRootItem() const {
  return Tree() && Tree()->topLevelItemCount() > 0 ? Tree()->topLevelItem(0) : nullptr;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
  // Null asks for the top level, so a walk through the whole tree can begin with it.
  if (!item)
    return GetRootItem();
  return item->childCount() > 0 ? item->child(0) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
  if (!item || !Tree())
    return nullptr;
  // A top-level item has no parent item, so its place is looked up in the tree itself.
  if (QTreeWidgetItem* parent = item->parent()) {
    int i = parent->indexOfChild(item) + 1;
    return i < parent->childCount() ? parent->child(i) : nullptr;
  }
  int i = Tree()->indexOfTopLevelItem(item) + 1;
  return i < Tree()->topLevelItemCount() ? Tree()->topLevelItem(i) : nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const { return item ? item->parent() : nullptr; }

int CTreeCtrl::GetCount() const {
  if (!Tree())
    return 0;
  int count = 0;
  // The iterator visits items at every depth, those under collapsed parents included.
  for (QTreeWidgetItemIterator it(Tree()); *it; ++it)
    ++count;
  return count;
}

// ---- CTabCtrl

bool CTabCtrl::Create(CWnd* parent, int id, unsigned style) {
  if (IsCreated())
    return false;
  auto* tabs = new QTabBar(parent ? parent->GetWidget() : nullptr);
  // Tabs keep the width their text needs instead of being stretched over the bar.
  tabs->setExpanding(false);
  QObject::connect(tabs, &QTabBar::currentChanged, tabs, [this](int index) {
    TNotifyInfo info;
    info.item = index;
    Notify(TCN_SELCHANGE, info);
  });
  AttachControl(tabs, parent, id, style);
  return true;
}

QTabBar* CTabCtrl::TabBar() const { return static_cast<QTabBar*>(GetWidget()); }

int CTabCtrl::InsertItem(int index, const std::string& text) {
  if (!TabBar())
    return -1;
  int result = -1;
  // Qt makes the first tab current by itself, and Quietly keeps that from being reported as a
  // choice. An index below 0 becomes 0, one above the count appends.
  Quietly([&] { result = TabBar()->insertTab(std::clamp(index, 0, GetItemCount()), ToQString(text)); });
  return result;
}

int CTabCtrl::GetItemCount() const { return TabBar() ? TabBar()->count() : 0; }

int CTabCtrl::GetCurSel() const { return TabBar() ? TabBar()->currentIndex() : -1; }

int CTabCtrl::SetCurSel(int index) {
  if (!InRange(index, GetItemCount()))
    return -1;
  // Returns the tab that was selected before, not the new one as the SetCurSel of the list and
  // combo boxes do.
  int old = GetCurSel();
  Quietly([&] { TabBar()->setCurrentIndex(index); });
  return old;
}

bool CTabCtrl::DeleteAllItems() {
  if (!TabBar())
    return false;
  // Each removal can make another tab current; none of these steps is reported.
  Quietly([&] {
    while (TabBar()->count() > 0)
      TabBar()->removeTab(0);
  });
  return true;
}

// ---- CSliderCtrl

bool CSliderCtrl::Create(CWnd* parent, int id, unsigned style) {
  if (IsCreated())
    return false;
  auto* slider = new QSlider(Qt::Horizontal, parent ? parent->GetWidget() : nullptr);
  slider->setTickPosition(QSlider::TicksBelow);
  QObject::connect(slider, &QSlider::valueChanged, slider, [this](int value) {
    TNotifyInfo info;
    info.position = value;
    Notify(SLN_SCROLL, info);
  });
  AttachControl(slider, parent, id, style);
  return true;
}

QSlider* CSliderCtrl::Slider() const { return static_cast<QSlider*>(GetWidget()); }

void CSliderCtrl::SetRange(int minPos, int maxPos) {
  // A narrower range can move the slider's value, and that change is held back as well.
  Quietly([&] { Slider()->setRange(minPos, maxPos); });
}

void CSliderCtrl::SetPos(int pos) {
  // QSlider keeps the value within its range, so GetPos may differ from the position asked for.
  Quietly([&] { Slider()->setValue(pos); });
}

int CSliderCtrl::GetPos() const { return Slider() ? Slider()->value() : 0; }

// ---- CProgressCtrl

namespace {
constexpr int ProgressSteps = 10000;
}

bool CProgressCtrl::Create(CWnd* parent, int id, unsigned style) {
  if (IsCreated())
    return false;
  auto* bar = new QProgressBar(parent ? parent->GetWidget() : nullptr);
  // Qt's bar works in int differences; the full 32-bit range goes through a scale.
  bar->setRange(0, ProgressSteps);
  bar->setValue(0);
  bar->setTextVisible(false);
  // The program's range and position are kept as properties of the widget, apart from the scaled
  // value the bar shows. The range is 0 to 100 until SetRange32 changes it.
  bar->setProperty("qv_lower", 0);
  bar->setProperty("qv_upper", 100);
  bar->setProperty("qv_pos", 0);
  AttachControl(bar, parent, id, style);
  return true;
}

QProgressBar* CProgressCtrl::Bar() const { return static_cast<QProgressBar*>(GetWidget()); }

void CProgressCtrl::SetRange32(int lower, int upper) {
  if (!Bar())
    return;
  Bar()->setProperty("qv_lower", lower);
  Bar()->setProperty("qv_upper", upper);
  // Setting the old position again clamps it to the new range and moves the bar to match.
  SetPos(Bar()->property("qv_pos").toInt());
}

void CProgressCtrl::SetPos(int pos) {
  if (!Bar())
    return;
  long long lower = Bar()->property("qv_lower").toInt();
  long long upper = Bar()->property("qv_upper").toInt();
  long long p = std::clamp<long long>(pos, std::min(lower, upper), std::max(lower, upper));
  Bar()->setProperty("qv_pos", static_cast<int>(p));
  long long span = upper - lower;
  // Position 75 in a range of 0 to 300 gives 75 * 10000 / 300 = 2500, a quarter of the bar. The
  // product needs 64 bits. In a reversed range both differences are negative and the result still
  // lies between 0 and 10000; an empty range shows 0 instead of dividing by 0.
  int scaled = span == 0 ? 0 : static_cast<int>((p - lower) * ProgressSteps / span);
  Bar()->setValue(scaled);
  // The work that moves the bar keeps the event loop from painting it.
  if (Bar()->isVisible())
    Bar()->repaint();
}

// Gives the position in the program's own range, after clamping, not the bar's scaled value.
int CProgressCtrl::GetPos() const { return Bar() ? Bar()->property("qv_pos").toInt() : 0; }

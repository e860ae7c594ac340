// The map's texts as one text file, and back.
#include <algorithm>
#include <cctype>
#include <numeric>

#include "foundation/tables/EditorTextTable.h"
#include "model/GameMap.h"
#include "model/MapEvents.h"
#include "model/ObjectText.h"

namespace {

constexpr std::size_t NameLimit = 30;
constexpr std::size_t DescriptionLimit = 300;
constexpr std::size_t HeroNameLimit = 12;

// A title "Rumors" would give "===== Rumors =====". Export and import both build their headings
// here, so the lines match exactly.
std::string Heading(const char* title) { return std::string("===== ") + title + " ====="; }

// The events in the file's order: first day ascending, equal days as stored.
std::vector<std::size_t> EventOrder(const std::vector<TTimedEvent>& events) {
  // Sorts indices, not events, so the map's own order stays. First days 5, 1, 5 give the order 1,
  // 0, 2.
  std::vector<std::size_t> order(events.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return events[a].firstDay < events[b].firstDay; });
  return order;
}

// Compares the map's hero with the one in the global table. Export and import both use this test
// to decide whether a hero has a name line, so they must see the same table.
bool NameDiffers(const TGameMap& map, int id) {
  return map.GetHeroPrototype(id).GetName() != HeroPrototypes[id].GetName();
}
bool BiographyDiffers(const TGameMap& map, int id) {
  return map.GetHeroPrototype(id).GetBiography() != HeroPrototypes[id].GetBiography();
}

// The coordinates that head an object's block: its entrance tile when it has one.
void TextPosition(const TGameMap& map, bool underground, int index, int& x, int& y) {
  // Export prints this position and import compares against it. An object at x 10 with entrance
  // column 2 is headed by x 8.
  map.GetObjectPosition(underground, index, x, y);
  const TObjectType& type = map.FindObject(underground, index)->GetObjectType();
  if (type.HasTrigger()) {
    x -= type.GetEntranceColumn();
    y -= type.GetEntranceRow();
  }
}

// Checks the text as it consumes it and throws at the first mismatch. It keeps no characters of
// its own, so the records' ImportText can read from the same stream between its calls.
class TTextReader {
public:
  explicit TTextReader(std::istream& in) : m_in(in) {}

  // A file edited on another system may end its lines with CR LF: read it as LF.
  std::string Line() {
    std::string line;
    ReadTextLine(m_in, line);
    return line;
  }
  void Expect(const std::string& text) {
    if (Line() != text)
      throw TGameMap::TImportTextFailure();
  }
  void ExpectChars(const std::string& text) {
    // get() returns a byte as 0 to 255, or a negative value at the end of the stream. The cast
    // puts the expected character in the same range, so the end never matches.
    for (char c : text)
      if (m_in.get() != static_cast<unsigned char>(c))
        throw TGameMap::TImportTextFailure();
  }
  // A decimal number, digit by digit, that must equal the expected one.
  void ExpectNumber(int expected) {
    long long value = 0;
    bool negative = false, digits = false;
    if (m_in.peek() == '-') {
      negative = true;
      m_in.get();
    }
    // Looks before taking, so the first character after the number stays in the stream for the
    // next check.
    while (std::isdigit(m_in.peek())) {
      // The cap stops a long run of digits from overflowing. It lies far outside the range of int,
      // so a capped value can never equal the expected one.
      value = std::min<long long>(value * 10 + (m_in.get() - '0'), 1LL << 40);
      digits = true;
    }
    // A lone "-" or no digit at all fails, even when 0 is expected. "-12" builds up 1, then 12,
    // and is compared as -12.
    if (!digits || (negative ? -value : value) != expected)
      throw TGameMap::TImportTextFailure();
  }
  std::istream& Stream() { return m_in; }

private:
  std::istream& m_in;
};

}  // namespace

void TGameMap::ExportText(std::ostream& out) const {
  // The format decides whether the hero section is written. ImportText asks the map in the same
  // way, so a text file only fits a map of a format that agrees on this.
  const int f = GetFormat();
  // Texts stand on one line each, their line breaks as tabs (the name too: a name
  // read from a file may hold one, and must not break the file's lines).
  out << Heading(EditorText::Row<141>) << '\n';
  WriteTextLine(out, GetName());
  out << '\n' << Heading(EditorText::Row<142>) << '\n';
  WriteTextLine(out, GetDescription());
  out << '\n';
  out << Heading(EditorText::Row<143>) << '\n';
  // A blank line stands before each block and another after the last, and ImportText expects
  // exactly these. A map without rumours still gets the heading.
  for (const TRumor& rumor : GetRumors()) {
    out << '\n';
    rumor.ExportText(out);
  }
  out << '\n' << Heading(EditorText::Row<144>) << '\n';
  const std::vector<TTimedEvent>& events = GetTimedEvents();
  for (std::size_t i : EventOrder(events)) {
    out << '\n';
    events[i].ExportText(out, f);
  }
  out << '\n';
  if (f == 2) {
    out << Heading(EditorText::Row<249>) << '\n';
    for (int id = 0; id < HeroCount; ++id) {
      const bool name = NameDiffers(*this, id), biography = BiographyDiffers(*this, id);
      // Heroes left out here have no marker in the file. Import finds the same gaps by repeating
      // the test on its own map.
      if (!name && !biography)
        continue;
      out << '\n';
      if (name) {
        WriteLabelLine(out, EditorText::Row<146>);
        WriteTextLine(out, GetHeroPrototype(id).GetName());
      }
      if (biography) {
        WriteLabelLine(out, EditorText::Row<211>);
        WriteTextLine(out, GetHeroPrototype(id).GetBiography());
      }
    }
    out << '\n';
  }
  out << Heading(EditorText::Row<145>) << '\n';
  // z serves as the level number and as the third coordinate in the block's heading: 0 for the
  // surface, 1 for underground.
  for (int z = 0; z < (HasUnderground() ? 2 : 1); ++z) {
    const TMapLevel& level = GetLevel(z);
    // Index 0 means no object, so it ends the walk.
    for (int i = level.GetFirstObject(); i != 0; i = level.GetNextObject(i)) {
      const TGameObject* object = level.GetObject(i);
      if (!object->HasText())
        continue;
      int x, y;
      TextPosition(*this, z == 1, i, x, y);
      out << "\n(" << x << ", " << y << ", " << z << ") ***" << object->GetTypeName() << "***\n";
      object->ExportText(out, f);
    }
  }
  out << '\n' << Heading(EditorText::Row<150>) << '\n';
}

void TGameMap::ImportText(std::istream& in) {
  // Read line by line, never as a whole: a file that does not match fails at its
  // first wrong line, however large it is.
  TTextReader reader(in);
  const int f = GetFormat();

  reader.Expect(Heading(EditorText::Row<141>));
  // The name is stored at once, so it stays changed when a later line fails. Tabs become spaces
  // before the cut.
  SetName(CutText(SpacesFromTabs(reader.Line()), NameLimit));
  reader.Expect("");
  reader.Expect(Heading(EditorText::Row<142>));
  // Cut after the tabs became line breaks: the stored text keeps to the file's limit.
  SetDescription(CutText(LineBreaksFromTabs(reader.Line(), GetDescription()), DescriptionLimit));
  reader.Expect("");

  // The records throw failure types of their own. The handlers below turn them into the map's
  // type, so callers need to catch only that one.
  try {
    reader.Expect(Heading(EditorText::Row<143>));
    // The file holds no count: the number of blocks expected is the number of rumours already in
    // the map. Import replaces texts and never adds or removes a rumour.
    std::vector<TRumor> rumors = GetRumors();
    for (TRumor& rumor : rumors) {
      reader.Expect("");
      rumor.ImportText(in);
      // Storing the list after each rumour keeps those already read when a later one fails.
      SetRumors(rumors);
    }
    reader.Expect("");

    reader.Expect(Heading(EditorText::Row<144>));
    std::vector<TTimedEvent> events = GetTimedEvents();
    // The blocks come sorted by first day, while events[i] is the stored position. The order is
    // worked out once, before the loop changes anything.
    for (std::size_t i : EventOrder(events)) {
      reader.Expect("");
      events[i].ImportText(in, f);
      SetTimedEvents(events);
    }
    reader.Expect("");

    if (f == 2) {
      reader.Expect(Heading(EditorText::Row<249>));
      for (int id = 0; id < HeroCount; ++id) {
        // Both answers are taken before SetHeroPrototype runs, so an imported name cannot change
        // whether a biography is expected.
        const bool name = NameDiffers(*this, id), biography = BiographyDiffers(*this, id);
        if (!name && !biography)
          continue;
        reader.Expect("");
        // A working copy: the name set below is still in it when the biography is stored.
        THeroPrototype hero = GetHeroPrototype(id);
        if (name) {
          reader.Expect(LabelLine(EditorText::Row<146>));
          const std::string line = CutText(SpacesFromTabs(reader.Line()), HeroNameLimit);
          // Tested after the cut, so a line whose first 12 characters are all spaces is refused
          // even if more text follows.
          if (IsBlank(line))
            throw TImportTextFailure();
          hero.SetName(line);
          SetHeroPrototype(id, hero);
        }
        if (biography) {
          reader.Expect(LabelLine(EditorText::Row<211>));
          hero.SetBiography(LineBreaksFromTabs(reader.Line(), hero.GetBiography()));
          SetHeroPrototype(id, hero);
        }
      }
      reader.Expect("");
    }

    reader.Expect(Heading(EditorText::Row<145>));
    for (int z = 0; z < (HasUnderground() ? 2 : 1); ++z) {
      // The level is fetched anew at each step, so the walk does not rely on a reference held
      // across GetMutableObject.
      for (int i = GetLevel(z).GetFirstObject(); i != 0; i = GetLevel(z).GetNextObject(i)) {
        const TGameObject* object = GetLevel(z).GetObject(i);
        // Must skip the same objects as ExportText, or the next heading is compared with the wrong
        // object.
        if (!object->HasText())
          continue;
        reader.Expect("");
        int x, y;
        TextPosition(*this, z == 1, i, x, y);
        reader.ExpectChars("(");
        reader.ExpectNumber(x);
        reader.ExpectChars(", ");
        reader.ExpectNumber(y);
        reader.ExpectChars(", ");
        reader.ExpectNumber(z);
        reader.ExpectChars(") ");
        // The checks above consumed the start of this line, so Expect reads only the rest of it,
        // from the first asterisk on.
        reader.Expect("***" + object->GetTypeName() + "***");
        // Reached only when position and type name both matched, so a text cannot land on another
        // object.
        GetMutableObject(z == 1, i)->ImportText(in, f);
      }
    }
  } catch (const TRumor::TImportTextFailure&) {
    throw TImportTextFailure();
  } catch (const TTimedEvent::TImportTextFailure&) {
    throw TImportTextFailure();
  } catch (const TGameObject::TImportTextFailure&) {
    throw TImportTextFailure();
  }
  reader.Expect("");
  reader.Expect(Heading(EditorText::Row<150>));
}

/*
 * Shows a text line above a bar and moves the bar as steps are reported. type_progress_bar holds
 * the total and position; set_total and advance touch the bar only while ready is set, from
 * OnInitDialog until OnDestroy. OnInitDialog copies whatever the base already holds into the bar.
 */
#include "Editor/MapGenerationProgressDlg.h"

#include "foundation/RuntimeError.h"
#include "foundation/tables/EditorTextTable.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

TMapGenerationProgressDlg::TMapGenerationProgressDlg(CWnd* parent) : CDialog(341, parent), type_progress_bar(1) {
  if (!Create(parent))
    throw TRuntimeError("");
  SetWindowText(EditorText::Row<212>.c_str());
  QWidget* w = GetWidget();
  w->adjustSize();
  CRect reference;
  if (parent && parent->GetWidget()) {
    reference = parent->GetClientRect();
    CPoint topLeft(reference.left, reference.top);
    // Only the corner is converted to screen coordinates; width and height stay the same, so the
    // rectangle is rebuilt from them.
    parent->ClientToScreen(topLeft);
    reference = CRect(topLeft.x, topLeft.y, topLeft.x + reference.Width(), topLeft.y + reference.Height());
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect g = screen->geometry();
    reference = CRect(0, 0, g.width(), g.height());
  }
  int width = w->width(), height = w->height();
  // A 300 pixel window over an 800 pixel wide client area at 100 starts at 100 + 250 = 350.
  w->move(reference.left + (reference.Width() - width) / 2, reference.top + (reference.Height() - height) / 2);
  w->show();
  // repaint draws at once, without waiting for the event loop.
  w->repaint();
}

TMapGenerationProgressDlg::~TMapGenerationProgressDlg() { DestroyWindow(); }

void TMapGenerationProgressDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  text.Create(this, IdText);
  progress.Create(this, IdProgress);
  layout->addWidget(text.GetWidget());
  layout->addWidget(progress.GetWidget());
}

bool TMapGenerationProgressDlg::OnInitDialog() {
  text.SetWindowText(EditorText::Row<213>.c_str());
  CDialog::OnInitDialog();
  progress.SetRange32(0, m_total);
  progress.SetPos(m_position);
  ready = true;
  return true;
}

void TMapGenerationProgressDlg::OnDestroy() {
  ready = false;
  CDialog::OnDestroy();
}

void TMapGenerationProgressDlg::set_total(int total) {
  type_progress_bar::set_total(total);
  if (ready)
    progress.SetRange32(0, total);
}

void TMapGenerationProgressDlg::advance(int steps) {
  move_position(steps);
  if (ready)
    progress.SetPos(m_position);
}

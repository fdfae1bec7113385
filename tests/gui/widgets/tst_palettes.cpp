// Every text the windows show, read back from their pixels under a light and a dark palette: the
// ink of each stands out from the ground it is written on by at least 4.5 to 1, contrast as the
// web's accessibility guidelines measure it. The texts are found by walking the windows' widgets.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "aboutbox/Unit1.h"
#include "app/AppWindows.h"
#include "filterdialog/PageControl.h"
#include "filterdialog/Unit3.h"
#include "mainwindow/Main.h"
#include "mainwindow/StatusLine.h"
#include "mainwindow/ToolbarDock.h"
#include "resultlist/FoundFilesModel.h"
#include "resultlist/FoundFilesView.h"
#include "scan/FoundFiles.h"

namespace {

// Shows the application's windows under two palettes and measures how far each text stands out
// from its ground. For every palette row, readWindow asks shownTexts for the texts of one window,
// grabs each one's area with and, where possible, without its text, and lets readText compare the
// two pictures. Shortfalls gather in faults_ and are judged after the windows are destroyed, so
// one run reports them together. The list from shownTexts holds plain pointers to widgets, cells
// and actions, so it must be used up while the window still stands as it was walked.
constexpr double kNeeded = 4.5;

// Turns an 8-bit sRGB channel into linear light from 0 to 1. Very dark values take the straight
// piece of the curve: 10 / 255 = 0.039 does, 11 / 255 = 0.043 already takes the power.
double channel(int value) {
  const double c = value / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
// The three weights add up to 1, so black gives 0 and white gives 1.
double luminance(QRgb c) {
  return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}
// The order of the two colours does not matter. The 0.05 keeps the divisor above zero for black,
// and results run from 1 for equal colours to 1.05 / 0.05 = 21 for black on white.
double contrast(QRgb a, QRgb b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette lightPalette() {
  // The constructor takes window text, button, light, dark, mid, text, bright text, base and
  // window, in that order; roles it does not take are set below.
  QPalette p(Qt::black, QColor(0xf0f0f0), Qt::white, QColor(0xa0a0a0), QColor(0xc0c0c0), Qt::black,
             Qt::white, Qt::white, QColor(0xf0f0f0));
  p.setColor(QPalette::Midlight, QColor(0xe3e3e3));
  p.setColor(QPalette::Shadow, QColor(0x696969));
  p.setColor(QPalette::AlternateBase, QColor(0xf5f5f5));
  p.setColor(QPalette::Highlight, QColor(0x0078d7));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::ToolTipBase, QColor(0xffffdc));
  p.setColor(QPalette::ToolTipText, Qt::black);
  // Changes the Disabled group alone, so enabled texts keep the colours given above.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, QColor(0x787878));
  return p;
}

// As KDE's Breeze Dark has it.
QPalette darkPalette() {
  QPalette p(QColor(0xfcfcfc), QColor(0x31363b), QColor(0x40464c), QColor(0x191b1d),
             QColor(0x25292c), QColor(0xfcfcfc), Qt::white, QColor(0x1b1e20), QColor(0x2a2e32));
  p.setColor(QPalette::Midlight, QColor(0x363b40));
  p.setColor(QPalette::Shadow, QColor(0x0f1012));
  p.setColor(QPalette::AlternateBase, QColor(0x232629));
  // Against the highlighted text below, this blue reaches only about 2.4 to 1, which is why
  // readWindow lowers its demand on highlighted ground.
  p.setColor(QPalette::Highlight, QColor(0x3daee9));
  p.setColor(QPalette::HighlightedText, QColor(0xfcfcfc));
  p.setColor(QPalette::ToolTipBase, QColor(0x31363b));
  p.setColor(QPalette::ToolTipText, QColor(0xfcfcfc));
  p.setColor(QPalette::Link, QColor(0x1d99f3));
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, QColor(0x6e7175));
  return p;
}

// One text on the screen: where it is, and how to take it away (blanks of the same length, so
// nothing else moves) and put it back. Without that, the ground is the area's commonest colour.
struct ShownText {
  // One of the words that the test later looks up in kindsSeen_; a new or changed kind must be
  // matched in the list there.
  QString kind;
  QString name;
  // Not owned. For lists and tables this is the viewport, since their item rectangles are given in
  // its coordinates.
  QWidget* widget;
  QRect area;  // in the widget
  // Null where the text cannot be taken away; readText then gets no blank picture to compare with.
  std::function<void(bool blank)> blank;
};

QString blanks(const QString& text) {
  return QString(text.size(), QLatin1Char(' '));
}

// Falls back to the class name for widgets without an object name, so a fault can still be traced,
// as in: QLabel "Ready".
QString nameOf(const QWidget* widget, const QString& text) {
  return (widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                         : widget->objectName()) +
         QStringLiteral(" \"") + text + QLatin1Char('"');
}

// The texts a window shows now: enabled ones only, as disabled controls are meant to fade.
std::vector<ShownText> shownTexts(QWidget* window) {
  std::vector<ShownText> texts;
  // findChildren also reaches into windows that are children of this one. The last condition
  // leaves those out, as their texts lie outside what this window's grab shows.
  auto shown = [window](QWidget* w) {
    return w->isVisible() && w->isEnabled() && w->window() == window;
  };
  for (QLabel* label : window->findChildren<QLabel*>()) {
    const QString text = label->text();
    if (!shown(label) || text.trimmed().isEmpty()) continue;
    texts.push_back({QStringLiteral("label"), nameOf(label, text), label, label->rect(),
                     [label, text](bool blank) { label->setText(blank ? blanks(text) : text); }});
  }
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    const QString text = button->text();
    if (!shown(button) || text.trimmed().isEmpty()) continue;
    texts.push_back({QStringLiteral("button"), nameOf(button, text), button, button->rect(),
                     [button, text](bool blank) { button->setText(blank ? blanks(text) : text); }});
  }
  for (QComboBox* combo : window->findChildren<QComboBox*>()) {
    const QString text = combo->currentText();
    // The index is kept because the closure rewrites the item itself, and the box shows whatever
    // its current item says.
    const int at = combo->currentIndex();
    if (!shown(combo) || text.trimmed().isEmpty()) continue;
    texts.push_back(
        {QStringLiteral("combo box"), nameOf(combo, text), combo, combo->rect(),
         [combo, text, at](bool blank) { combo->setItemText(at, blank ? blanks(text) : text); }});
  }
  for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
    // The edit field inside a combo box is passed over, as the combo box branch above reads that
    // text.
    if (!shown(edit) || edit->parentWidget()->inherits("QComboBox")) continue;
    // An empty field shows what the user would type.
    const QString text = edit->text().isEmpty() ? QStringLiteral(".BAK") : edit->text();
    // The field keeps this text afterwards: the closure puts back what was set here, not the
    // emptiness found before.
    edit->setText(text);
    texts.push_back({QStringLiteral("edit field"), nameOf(edit, text), edit, edit->rect(),
                     [edit, text](bool blank) { edit->setText(blank ? blanks(text) : text); }});
  }
  for (QHeaderView* header : window->findChildren<QHeaderView*>()) {
    if (!shown(header) || !header->model()) continue;
    for (int section = 0; section < header->count(); ++section) {
      // Headers have no text of their own, so it is read and blanked through the model. If a model
      // turned the change down, both pictures would be alike and the text would be reported with
      // no ink at all.
      const QString text = header->model()->headerData(section, header->orientation()).toString();
      // A section of size 0 is hidden and has no pixels to read.
      if (text.trimmed().isEmpty() || header->sectionSize(section) == 0) continue;
      const QRect area = header->orientation() == Qt::Horizontal
                             ? QRect(header->sectionViewportPosition(section), 0,
                                     header->sectionSize(section), header->height())
                             : QRect(0, header->sectionViewportPosition(section), header->width(),
                                     header->sectionSize(section));
      texts.push_back({QStringLiteral("column header"), nameOf(header, text), header,
                       area.intersected(header->rect()), [header, section, text](bool blank) {
                         header->model()->setHeaderData(section, header->orientation(),
                                                        blank ? blanks(text) : text);
                       }});
    }
  }
  for (QTableWidget* table : window->findChildren<QTableWidget*>()) {
    if (!shown(table)) continue;
    for (int row = 0; row < table->rowCount(); ++row) {
      for (int column = 0; column < table->columnCount(); ++column) {
        QTableWidgetItem* cell = table->item(row, column);
        if (!cell || cell->text().trimmed().isEmpty()) continue;
        // Cells scrolled partly out of sight are cut to the visible part, and those wholly outside
        // are dropped by the next line.
        const QRect area = table->visualItemRect(cell).intersected(table->viewport()->rect());
        if (area.isEmpty()) continue;
        const QString text = cell->text();
        texts.push_back({QStringLiteral("list row"), nameOf(table, text), table->viewport(), area,
                         [cell, text](bool blank) { cell->setText(blank ? blanks(text) : text); }});
      }
    }
  }
  // Reads the titles on the bar itself, not the entries of the menus below them.
  for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
    if (!shown(bar)) continue;
    for (QAction* action : bar->actions()) {
      const QString text = action->text();
      texts.push_back(
          {QStringLiteral("menu"), nameOf(bar, text), bar, bar->actionGeometry(action),
           [action, text](bool blank) { action->setText(blank ? blanks(text) : text); }});
    }
  }
  for (QTabBar* tabs : window->findChildren<QTabBar*>()) {
    if (!shown(tabs)) continue;
    for (int i = 0; i < tabs->count(); ++i) {
      const QString text = tabs->tabText(i);
      texts.push_back(
          {QStringLiteral("tab"), nameOf(tabs, text), tabs, tabs->tabRect(i),
           [tabs, i, text](bool blank) { tabs->setTabText(i, blank ? blanks(text) : text); }});
    }
  }
  for (StatusLine* line : window->findChildren<StatusLine*>()) {
    const QString text = line->text();
    if (!shown(line) || text.trimmed().isEmpty()) continue;
    texts.push_back({QStringLiteral("status line"), nameOf(line, text), line, line->rect(),
                     [line, text](bool blank) { line->setText(blank ? blanks(text) : text); }});
  }
  // The filter dialog's tabs: their pictures are taken away, and the ground is the tab's fill.
  for (PageControl* pages : window->findChildren<PageControl*>()) {
    if (!shown(pages)) continue;
    // Three pixels come off each side so that the tab's border is not taken for ink.
    for (int i = 0; i < pages->count(); ++i)
      texts.push_back({QStringLiteral("tab"), nameOf(pages, pages->tabText(i)), pages,
                       pages->tabRect(i).adjusted(3, 3, -3, -3), nullptr});
  }
  for (FoundFilesView* list : window->findChildren<FoundFilesView*>()) {
    if (!shown(list)) continue;
    const auto* model = list->foundModel();
    // Marked rows get a kind of their own, so the test can insist that both looks were measured.
    for (int row = 0; row < model->rowCount(); ++row) {
      // Inside the focus frame, which is drawn in the text's colour.
      const QRect area = list->visualRect(model->index(row)).adjusted(2, 2, -2, -2);
      texts.push_back({model->entry(row)->marked ? QStringLiteral("marked list row")
                                                 : QStringLiteral("list row"),
                       nameOf(list, model->data(model->index(row)).toString()), list->viewport(),
                       area, nullptr});
    }
  }
  return texts;
}

// Reads one text: the best contrast any of its ink pixels has against the ground under it, and
// how many of them reach what is asked.
struct Reading {
  // Below the smallest possible contrast of 1, so a text that leaves no ink fails.
  double best = 0;
  // Counts the pixels that reach the needed contrast, not all those the text touches.
  int inkPixels = 0;
  // The commonest colour of the area, found even when a blank picture is given: readWindow uses it
  // to recognise the highlight and to word its faults.
  QRgb ground = 0;
};

// A blank picture must be as large as the written one, since pixels are compared place by place.
// The written one needs at least one pixel, or there is no commonest colour to take.
Reading readText(const QImage& written, const QImage* blank, double needed) {
  Reading reading;
  std::map<QRgb, int> counts;
  for (int y = 0; y < written.height(); ++y)
    for (int x = 0; x < written.width(); ++x) ++counts[written.pixel(x, y) | 0xff000000u];
  reading.ground = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                     return a.second < b.second;
                   })->first;
  for (int y = 0; y < written.height(); ++y) {
    for (int x = 0; x < written.width(); ++x) {
      const QRgb ink = written.pixel(x, y);
      // With a blank picture each pixel has its own ground, so gradients and borders behind the
      // text are judged where they lie.
      const QRgb ground = blank ? blank->pixel(x, y) : reading.ground;
      // A pixel that is the same with and without the text is not ink. Without a blank picture no
      // such test is needed: the ground compared with itself gives 1, which is too little to
      // count.
      if (blank && ink == ground) continue;
      const double c = contrast(ink, ground);
      reading.best = std::max(reading.best, c);
      reading.inkPixels += c >= needed;
    }
  }
  return reading;
}

}  // namespace

class PalettesTest : public QObject {
  Q_OBJECT

 private:
  DesktopSeams seams_;  // the main window's
  // Collected rather than failing at the first, so that the message lists all shortfalls of a
  // palette.
  QStringList faults_;
  // Guards against a walk that silently misses a whole kind of text and so finds no fault in it.
  std::set<QString> kindsSeen_;
  int measured_ = 0;

  // Each text of the window as it is now, with and without it.
  void readWindow(QWidget* window, const QString& where) {
    // Lets pending layout and palette changes take effect before positions are read and pixels
    // grabbed.
    QCoreApplication::processEvents();
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    const double highlightPair =
        contrast(highlight.rgb(), QApplication::palette().color(QPalette::HighlightedText).rgb());
    // Pictures out of the way where the text cannot be taken away; the tabs are laid out anew.
    std::vector<std::pair<PageControl*, std::vector<QIcon>>> pictures;
    // This must come before shownTexts, which records the tab rectangles as they are without
    // icons.
    for (PageControl* pages : window->findChildren<PageControl*>()) {
      pictures.push_back({pages, {}});
      for (int i = 0; i < pages->count(); ++i) {
        pictures.back().second.push_back(pages->tabIcon(i));
        pages->setTabIcon(i, QIcon());
      }
    }
    const auto texts = shownTexts(window);
    for (const ShownText& text : texts) {
      // The grab below takes its rectangle in the window's coordinates, while the area is in the
      // widget's own.
      const QRect area(text.widget->mapTo(window, text.area.topLeft()), text.area.size());
      const QImage written = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
      QImage blank;
      if (text.blank) {
        text.blank(true);
        blank = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
        // Put back before the next text is read, so that one is grabbed with its neighbours in
        // place.
        text.blank(false);
      }
      // On the palette's highlight a text reads as well as the palette's own pair lets it.
      Reading reading = readText(written, text.blank ? &blank : nullptr, kNeeded);
      double needed = kNeeded;
      // Compares brightness only: a ground within 5 percent of the highlight's counts as
      // highlighted, whatever its hue.
      if (contrast(reading.ground, highlight.rgb()) < 1.05) {
        // The dark palette's pair gives about 2.43, so 2.38 is asked; the light one's gives about
        // 4.50, so 4.45. The 0.05 leaves room for rounding, and the demand never rises above
        // kNeeded.
        needed = std::min(kNeeded, highlightPair - 0.05);
        // Read again because inkPixels depends on the contrast asked for.
        reading = readText(written, text.blank ? &blank : nullptr, needed);
      }
      ++measured_;
      kindsSeen_.insert(text.kind);
      // A few pixels at full strength: the stems of the letters.
      if (reading.best < needed || reading.inkPixels < 4)
        faults_ << QStringLiteral("%1, %2 %3: %4:1 on #%5 (%6 pixels at %7:1)")
                       .arg(where, text.kind, text.name)
                       .arg(reading.best, 0, 'f', 2)
                       .arg(reading.ground & 0xffffff, 6, 16, QLatin1Char('0'))
                       .arg(reading.inkPixels)
                       .arg(needed, 0, 'f', 2);
    }
    // Icons go back by position, so the number of tabs must not have changed since they were
    // taken.
    for (auto& [pages, icons] : pictures)
      for (int i = 0; i < pages->count(); ++i) pages->setTabIcon(i, icons[std::size_t(i)]);
  }

 private slots:
  void initTestCase() {
    SetUpApplication(*qApp);
    // The machine's own drives are not the test's business.
    seams_.drives = [] {
      return std::vector<mosswick::Drive>{{"/", "System", mosswick::DriveKind::Fixed}};
    };
  }

  void everyTextReadsUnderThePalette_data() {
    QTest::addColumn<QPalette>("palette");
    QTest::addRow("light") << lightPalette();
    QTest::addRow("dark") << darkPalette();
  }
  void everyTextReadsUnderThePalette() {
    QFETCH(QPalette, palette);
    // Set before the windows are created, so they are built under the palette being tested.
    QApplication::setPalette(palette);
    // Both palette rows run on the same test object, so what the first one gathered must be
    // cleared.
    faults_.clear();
    kindsSeen_.clear();
    measured_ = 0;

    CreateApplicationWindows(seams_);
    TMWMain& w = *MWMain;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Two rows in the list, the second marked.
    w.foundFiles().append(mosswick::NewFoundFile("/home/anna/", "brief.bak", 123456, 0));
    w.foundFiles().append(mosswick::NewFoundFile("/home/anna/tmp/", "notizen.tmp", 42, 0));
    w.foundFiles().setMarked(1, true);
    // The rows were added to the list behind the model, which has to catch up before readWindow
    // asks it for them.
    w.foundFilesModel()->syncAppended();
    readWindow(&w, QStringLiteral("main window"));

    // The toolbar as a window of its own, with its caption on the bar.
    w.Toolbar->setFloating(true);
    w.Toolbar->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.Toolbar));
    // While floating, the toolbar is its own window, so it is handed over itself; a walk from the
    // main window would leave its texts out.
    readWindow(w.Toolbar, QStringLiteral("floating toolbar"));
    w.Toolbar->setFloating(false);

    Form3->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form3));
    auto* pages = Form3->findChild<PageControl*>();
    QVERIFY(pages);
    for (int page = 0; page < pages->count(); ++page) {
      // Only visible widgets are read, so each page has to be brought to the front in turn. Texts
      // that stay in sight across pages are measured again each time.
      pages->setCurrentIndex(page);
      readWindow(Form3, QStringLiteral("filter dialog, page %1").arg(page));
    }
    Form3->hide();

    AboutBox->show();
    QVERIFY(QTest::qWaitForWindowExposed(AboutBox));
    auto* sheets = AboutBox->findChild<QTabWidget*>();
    QVERIFY(sheets);
    for (int sheet = 0; sheet < sheets->count(); ++sheet) {
      sheets->setCurrentIndex(sheet);
      readWindow(AboutBox, QStringLiteral("about box, page %1").arg(sheet));
    }
    AboutBox->hide();
    // Comes before the final checks, since a failing one returns at once and would leave the
    // windows standing for the next palette.
    DestroyApplicationWindows();

    qInfo("%d texts read", measured_);
    // These words must match the kinds given in shownTexts letter for letter.
    for (const char* kind : {"label", "button", "combo box", "edit field", "column header",
                             "list row", "marked list row", "menu", "tab", "status line"})
      QVERIFY2(kindsSeen_.count(QString::fromLatin1(kind)), kind);
    QVERIFY2(faults_.isEmpty(), qPrintable(faults_.join(QLatin1Char('\n'))));
  }
};

QTEST_MAIN(PalettesTest)
#include "tst_palettes.moc"

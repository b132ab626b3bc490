// The window's layout: frame, geometry in twips, lines beneath children, stacking, faces,
// colours, the styles of boxes, and captions that fit their controls.
#include "app/panel.h"
#include "app_tests.h"
#include "test_colours.h"
#include "tests/support/window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTest>

namespace marrowick::testing {

namespace {

// Checks the main window against tables of expected values. Qt Test runs a slot once, or once per
// row if it has a twin named with _data, and the rows name widgets by object name, so each row
// looks its widget up again in the window under test. Geometry, lines, fonts, texts, colours and
// focus are read from the live widgets, while the check of lines under children looks at rendered
// pixels. Two slots build a Form1 of their own: one to see the position that loading gives, one to
// list the captions. The button face colour comes from the application palette, so the expected
// values follow the style in use instead of a fixed constant.
QColor faceColour() {
    return QApplication::palette().color(QPalette::Button);
}

/// Where the text of `label` is laid out, in its container's coordinates. Advances are
/// fractional: less than half a pixel past the edge is the last glyph's bearing, not ink.
QRect textRect(const QLabel* label) {
    // Word wrap is a separate property of QLabel and not part of its alignment, so the flag is
    // added by hand; without it a wrapped label would be measured as one long line.
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    // Measuring against the contents rectangle places the text as the alignment does, so the
    // result has a position as well as a size. The text is not clipped to that rectangle: a
    // caption that is too long gives a larger result, which is what captionFits looks for.
    const QRectF layout = QFontMetricsF(label->font())
                              .boundingRect(QRectF(label->contentsRect()), flags, label->text());
    // Half a pixel comes off the left and right before rounding outwards. Text laid out from 10.0
    // to 57.4 becomes 10.5 to 56.9 and rounds to 10 to 57, so the 0.4 is forgiven; text ending at
    // 57.6 becomes 57.1 and still rounds up to 58. The height is not reduced. Adding the label's
    // position turns label coordinates into those of its parent.
    return layout.adjusted(0.5, 0, -0.5, 0).toAlignedRect().translated(label->pos());
}

// The slots share no state of their own; what they need comes through the fixture's window. A data
// slot must keep the name of its test slot plus _data, and each row must give its values in the
// order and types of the columns, since QFETCH finds them by column name.
class LayoutTest : public WindowFixture {
    Q_OBJECT

private slots:
    void windowFrame() {
        QCOMPARE(window()->windowTitle(), QStringLiteral("PLL - Loop Filter"));
        // 14775 / 15 = 985 and 7935 / 15 = 529. The central widget is measured because the outer
        // size also takes in the menu bar.
        QCOMPARE(window()->centralWidget()->size(), QSize(985, 529)); // 14775 x 7935 twips
        // Equal minimum and maximum sizes are what keep the user from resizing the window, and the
        // next check makes sure it stands at that one size.
        QCOMPARE(window()->minimumSize(), window()->maximumSize());
        QCOMPARE(window()->size(), window()->minimumSize());
        const auto iconSizes = window()->windowIcon().availableSizes();
        // Only these two sizes are required; an icon that offers more still passes.
        QVERIFY(iconSizes.contains(QSize(32, 32)));
        QVERIFY(iconSizes.contains(QSize(16, 16)));
        // The pixmap has the size of the Image1 row in the geometry table, 2985 x 405 twips, so
        // the banner is shown unscaled.
        FIND_CHILD(banner, QLabel, "Image1");
        QCOMPARE(banner->pixmap().size(), QSize(199, 27));
    }

    void menuBarHoldsItsCommands() {
        // Print and About; the Analysis window's command and the Design menu follow them.
        const QList<QAction*> actions = window()->menuBar()->actions();
        // The count comes first because the checks below index into the list. It also means that a
        // command added to the menu bar has to be counted here.
        QCOMPARE(actions.size(), 4);
        QCOMPARE(actions[0]->objectName(), QStringLiteral("Print"));
        QCOMPARE(actions[0]->text(), QStringLiteral("Print"));
        QCOMPARE(actions[1]->objectName(), QStringLiteral("About"));
        QCOMPARE(actions[1]->text(), QStringLiteral("About"));
        // An action without a menu runs directly when clicked, so these two are commands and not
        // the titles of drop-down menus.
        QVERIFY(!actions[0]->menu());
        QVERIFY(!actions[1]->menu());
    }

    void centredOnScreen() {
        // Left = (screen width - outer width) / 2, so the window overhangs (or leaves free) as
        // much on the left as on the right, also when the screen is the smaller. Checked on a
        // window as loading leaves it, before any platform moves it when showing it.
        const Form1 loaded;
        const QRect screen = loaded.screen()->geometry();
        const QRect outer = loaded.frameGeometry();
        // The screen's own origin is subtracted because a screen that is not the primary one need
        // not start at 0,0 on the desktop.
        const int leftMargin = outer.left() - screen.left();
        const int topMargin = outer.top() - screen.top();
        // Doubling the margin avoids a division, and the tolerance of 1 covers an odd difference.
        // With a screen 1024 wide and a window 985 wide, 39 pixels are free; a left margin of 19
        // gives 38 + 985 - 1024 = -1, which passes, while 18 gives -3 and fails.
        QVERIFY2(qAbs(2 * leftMargin + outer.width() - screen.width()) <= 1,
                 qPrintable(QStringLiteral("left %1, width %2, screen %3")
                                .arg(leftMargin)
                                .arg(outer.width())
                                .arg(screen.width())));
        QVERIFY2(qAbs(2 * topMargin + outer.height() - screen.height()) <= 1,
                 qPrintable(QStringLiteral("top %1, height %2, screen %3")
                                .arg(topMargin)
                                .arg(outer.height())
                                .arg(screen.height())));
        // On a screen narrower than the window the left edge has to lie off the screen; a window
        // pushed back to the screen's edge would not be centred. For a screen of 800 and a width
        // of 985 the margin is about -92.
        if (screen.width() < outer.width())
            QVERIFY(leftMargin < 0);
    }

    // An empty container stands for the window's central widget. Edges are rounded, not sizes:
    // Picture34 starts at 70 / 15 = 4.67, so 5, and ends at 205 / 15 = 13.67, so 14, which makes
    // it 9 wide. When adding a row, round the left and right edges first and subtract afterwards.
    void geometryFollowsTwips_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("container");
        QTest::addColumn<QRect>("pixels");
        // Twips in the row names; pixels worked out by hand at 15 twips a pixel, edges rounded.
        QTest::newRow("Picture1 7440,600 7215x3375") << "Picture1"
                                                     << "" << QRect(496, 40, 481, 225);
        QTest::newRow("Picture2 120,600 7215x7215") << "Picture2"
                                                    << "" << QRect(8, 40, 481, 481);
        QTest::newRow("Picture11 7440,4080 7215x1335") << "Picture11"
                                                       << "" << QRect(496, 272, 481, 89);
        QTest::newRow("Image1 11280,0 2985x405") << "Image1"
                                                 << "" << QRect(752, 0, 199, 27);
        QTest::newRow("Text15 4560,480 735x285") << "Text15"
                                                 << "Picture11" << QRect(304, 32, 49, 19);
        QTest::newRow("Label49 1365,105 135x255") << "Label49"
                                                  << "Picture11" << QRect(91, 7, 9, 17);
        QTest::newRow("Picture34 70,910 135x135") << "Picture34"
                                                  << "Picture11" << QRect(5, 61, 9, 9);
        QTest::newRow("Picture19 70,120 6975x5055") << "Picture19"
                                                    << "Picture2" << QRect(5, 8, 465, 337);
        QTest::newRow("Command3 2640,720 1695x375") << "Command3"
                                                    << "Picture18" << QRect(176, 48, 113, 25);
        QTest::newRow("Picture36 2760,840 135x135") << "Picture36"
                                                    << "Picture18" << QRect(184, 56, 9, 9);
        QTest::newRow("Text6 2040,600 735x225") << "Text6"
                                                << "Picture4" << QRect(136, 40, 49, 15);
        QTest::newRow("Command8 5760,1560 855x375") << "Command8"
                                                    << "Picture35" << QRect(384, 104, 57, 25);
        QTest::newRow("Picture27 1680,1440 4095x2415") << "Picture27"
                                                       << "Picture2" << QRect(112, 96, 273, 161);
        QTest::newRow("Image2 360,120 3375x465") << "Image2"
                                                 << "Picture27" << QRect(24, 8, 225, 31);
        QTest::newRow("Label14 1560,960 855x255") << "Label14"
                                                  << "Picture27" << QRect(104, 64, 57, 17);
        QTest::newRow("Command7 1680,1920 735x255") << "Command7"
                                                    << "Picture27" << QRect(112, 128, 49, 17);
    }

    void geometryFollowsTwips() {
        QFETCH(QString, name);
        QFETCH(QString, container);
        QFETCH(QRect, pixels);
        FIND_CHILD(widget, QWidget, name);
        // The central widget is handled apart because the rows have no object name for it.
        const QWidget* expectedParent =
            container.isEmpty() ? window()->centralWidget() : find<QWidget>(container);
        // A widget's geometry is relative to its parent, so the pixels below mean something only
        // once the parent is known to be the expected one.
        QCOMPARE(widget->parentWidget(), expectedParent);
        QCOMPARE(widget->geometry(), pixels);
    }

    // A sample of the lines, with end points in the pixels of their container. It covers pens of
    // 1, 2 and 3 pixels, both line colours, and horizontal, vertical and slanting lines. The
    // totals are left to linesPerContainer.
    void lines_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("container");
        QTest::addColumn<QLine>("pixels");
        QTest::addColumn<int>("penWidth");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("Line36 rail") << "Line36"
                                     << "Picture20" << QLine(0, 24, 312, 24) << 2 << kBlack;
        QTest::newRow("Line1 rail") << "Line1"
                                    << "Picture4" << QLine(0, 24, 288, 24) << 3 << kBlack;
        QTest::newRow("Line16 ground bar")
            << "Line16"
            << "Picture4" << QLine(206, 104, 224, 104) << 3 << kBlack;
        QTest::newRow("Line52 control line") << "Line52"
                                             << "Picture1" << QLine(72, 34, 376, 34) << 3 << kBlack;
        QTest::newRow("Line21 oscillator")
            << "Line21"
            << "Picture1" << QLine(24, 192, 24, 176) << 2 << kLightGrey;
        QTest::newRow("Line23 arrowhead")
            << "Line23"
            << "Picture1" << QLine(472, 32, 464, 24) << 1 << kLightGrey;
        QTest::newRow("Line41 pump output") << "Line41"
                                            << "Picture3" << QLine(64, 24, 72, 24) << 3 << kBlack;
        QTest::newRow("Line17") << "Line17"
                                << "Picture7" << QLine(56, 16, 56, 8) << 1 << kBlack;
    }

    void lines() {
        QFETCH(QString, name);
        QFETCH(QString, container);
        QFETCH(QLine, pixels);
        QFETCH(int, penWidth);
        QFETCH(QColor, colour);
        FIND_CHILD(line, PanelLine, name);
        QCOMPARE(line->parent()->objectName(), container);
        // QLine compares its two points in order, so a row must list the start first: Line21 runs
        // from 24,192 up to 24,176, and the same line written from top to bottom would fail.
        QCOMPARE(line->line(), pixels);
        QCOMPARE(line->penWidth(), penWidth);
        QCOMPARE(line->colour(), colour);
    }

    // The table in lines_data names only some of the lines; these totals catch one that is missing
    // or drawn twice among the rest. A line added to one of these panels must be counted here.
    void linesPerContainer_data() {
        QTest::addColumn<QString>("container");
        QTest::addColumn<int>("count");
        QTest::newRow("diagram") << "Picture1" << 12;
        QTest::newRow("detector column") << "Picture3" << 9;
        QTest::newRow("charge-pump box") << "Picture7" << 1;
        QTest::newRow("second-order drawing") << "Picture20" << 5;
        QTest::newRow("third-order drawing") << "Picture4" << 7;
    }

    void linesPerContainer() {
        QFETCH(QString, container);
        QFETCH(int, count);
        FIND_CHILD(panel, Panel, container);
        QCOMPARE(int(panel->lines().size()), count);
    }

    // Where it can, the table samples one line twice, once in the open and once under a child.
    // Line52 runs along y = 34 from x = 72 to 376: at x = 75 it must show black, at x = 200 the
    // drawing's face colour must hide it. The open sample proves that the line is there at all,
    // without which the covered one would pass for a line that is not drawn.
    void linesLieBeneathChildren_data() {
        QTest::addColumn<QString>("container");
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("Line52 in the gap left of the drawing")
            << "Picture1" << QPoint(75, 34) << kBlack;
        QTest::newRow("Line52 under the drawing") << "Picture1" << QPoint(200, 34) << faceColour();
        QTest::newRow("Line42 under the VCO column")
            << "Picture1" << QPoint(450, 32) << faceColour();
        QTest::newRow("Line18 beside the VCO column")
            << "Picture1" << QPoint(459, 100) << kLightGrey;
        QTest::newRow("Line37 above C1") << "Picture20" << QPoint(68, 32) << kBlack;
        QTest::newRow("Line37 under C1") << "Picture20" << QPoint(68, 75) << kDarkGrey;
    }

    void linesLieBeneathChildren() {
        QFETCH(QString, container);
        QFETCH(QPoint, pixel);
        QFETCH(QColor, colour);
        FIND_CHILD(panel, QWidget, container);
        // Grabbing the panel renders it together with its child widgets, so the pixel shows what
        // ends up on top. The coordinates are the panel's own.
        const QImage image = panel->grab().toImage();
        QCOMPARE(ColourAt(image, pixel), colour);
    }

    // Each row is a pair of siblings, and pairs chain: the busy square lies over Command3, that
    // over Command4, that over Command2, that over Picture28. One changed place in the order of
    // creation can therefore fail several rows.
    void stackingOrder_data() {
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("lower");
        QTest::newRow("busy square on LockTime") << "Picture36"
                                                 << "Command3";
        QTest::newRow("LockTime above Phase Margin") << "Command3"
                                                     << "Command4";
        QTest::newRow("Phase Margin above Closed-Loop Gain") << "Command4"
                                                             << "Command2";
        QTest::newRow("Closed-Loop Gain before its frame") << "Command2"
                                                           << "Picture28";
        QTest::newRow("LockTime before its frame") << "Command3"
                                                   << "Picture29";
        QTest::newRow("Phase Margin before its frame") << "Command4"
                                                       << "Picture30";
        QTest::newRow("bandwidth indicator on its button") << "Picture34"
                                                           << "Command6";
        QTest::newRow("lock-time indicator on its button") << "Picture31"
                                                           << "Command9";
        QTest::newRow("Agree above its frame") << "Command8"
                                               << "Picture26";
        QTest::newRow("About panel above closed-loop pane") << "Picture27"
                                                            << "Picture19";
        QTest::newRow("About panel above open-loop pane") << "Picture27"
                                                          << "Picture24";
        QTest::newRow("About panel above settling pane") << "Picture27"
                                                         << "Picture25";
    }

    void stackingOrder() {
        QFETCH(QString, upper);
        QFETCH(QString, lower);
        FIND_CHILD(top, QWidget, upper);
        FIND_CHILD(bottom, QWidget, lower);
        // Order is only defined among children of the same parent. Without this check a widget
        // from elsewhere would have index -1, and the comparison below could pass for no reason.
        QCOMPARE(top->parent(), bottom->parent());
        // Qt paints siblings in the order of their parent's children: later ones on top.
        const QObjectList& siblings = top->parent()->children();
        QVERIFY(siblings.indexOf(top) > siblings.indexOf(bottom));
    }

    // Row names that carry a size give it in points, and the column holds pixels at 4/3 pixel a
    // point: 9.75 gives 13, 10.5 gives 14 and 14.25 gives 19.
    void faces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::newRow("input box bold") << "Text15"
                                        << "Liberation Sans Narrow" << 11 << true << false;
        QTest::newRow("result box bold") << "Text29"
                                         << "Liberation Sans Narrow" << 11 << true << false;
        QTest::newRow("time scale plain") << "Text19"
                                          << "Liberation Sans" << 11 << false << false;
        QTest::newRow("Calculate 9.75 bold") << "Command1"
                                             << "Liberation Sans" << 13 << true << false;
        QTest::newRow("plot button bold") << "Command2"
                                          << "Liberation Sans" << 11 << true << false;
        QTest::newRow("title") << "Label20"
                               << "Comic Neue" << 24 << true << false;
        QTest::newRow("omega 9.75") << "Label49"
                                    << "Liberation Serif" << 13 << false << false;
        QTest::newRow("phi") << "Label47"
                             << "Liberation Serif" << 11 << false << false;
        QTest::newRow("ohm bold") << "Label75"
                                  << "Liberation Serif" << 11 << true << false;
        QTest::newRow("instructions 9.75") << "Label117"
                                           << "Liberation Sans" << 13 << false << false;
        QTest::newRow("heading bold italic") << "Label120"
                                             << "Liberation Sans" << 11 << true << true;
        QTest::newRow("pane label") << "Label88"
                                    << "Liberation Sans" << 11 << false << false;
        QTest::newRow("divider narrow") << "Label9"
                                        << "Liberation Sans Narrow" << 11 << false << false;
        QTest::newRow("About title 14.25 bold") << "Label64"
                                                << "Comic Neue" << 19 << true << false;
        QTest::newRow("About version") << "Label14"
                                       << "Comic Neue" << 11 << false << false;
        QTest::newRow("About author 10.5 bold") << "Label65"
                                                << "Dancing Script" << 14 << true << false;
        QTest::newRow("About contact bold") << "Label66"
                                            << "Liberation Sans" << 11 << true << false;
        QTest::newRow("About date serif bold") << "Label67"
                                               << "Liberation Serif" << 11 << true << false;
        QTest::newRow("About OK bold") << "Command7"
                                       << "Liberation Sans" << 11 << true << false;
    }

    void faces() {
        QFETCH(QString, name);
        QFETCH(QString, family);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        FIND_CHILD(widget, QWidget, name);
        // What the font resolves to, so a face missing from the system fails here.
        const QFontInfo info(widget->font());
        // If the family asked for is not installed, Qt silently substitutes another, and the
        // widget's own font would still report the name requested. QFontInfo reports the
        // substitute.
        QCOMPARE(info.family(), family);
        QCOMPARE(info.pixelSize(), pixelSize);
        QCOMPARE(info.bold(), bold);
        QCOMPARE(info.italic(), italic);
    }

    // Texts are compared character by character, so the runs of spaces inside the captions count.
    // The Greek letters are labels of their own with rows of their own, and do not appear in the
    // captions.
    void texts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("natural frequency caption") << "Label16"
                                                   << "Natural Res. Freq.,        =";
        QTest::newRow("phase margin caption") << "Label15"
                                              << "Phase margin,               =";
        QTest::newRow("frequency error caption") << "Label17"
                                                 << "Frequency Error, F      =";
        QTest::newRow("damping caption") << "Label18"
                                         << "Damping Factor,         =";
        QTest::newRow("bandwidth mode") << "Command6"
                                        << "       -3dB Bandwidth =";
        QTest::newRow("lock-time mode") << "Command9"
                                        << "   Locktime (est), LT =";
        QTest::newRow("omega") << "Label49" << QStringLiteral("\u03C9");
        QTest::newRow("Phi") << "Label47" << QStringLiteral("\u03A6");
        QTest::newRow("zeta") << "Label52" << QStringLiteral("\u03B6");
        QTest::newRow("Omega of R2") << "Label75" << QStringLiteral("\u03A9");
        QTest::newRow("Omega of R3") << "Label44" << QStringLiteral("\u03A9");
        QTest::newRow("instructions")
            << "Label117"
            << "** Select the \"red\" text parameter(s) for editing\n"
               "** Select the -3dB Bandwidth or the Locktime to start the calculation\n"
               "**Click on the \"Calculate\" button to obtain the value(s) of the filter.";
        QTest::newRow("About title") << "Label64"
                                     << "Marrowick";
        QTest::newRow("About version") << "Label14"
                                       << "Version: 1.0";
        QTest::newRow("About author") << "Label65"
                                      << "The Marrowick developers";
        QTest::newRow("About date") << "Label67"
                                    << "December 2001";
        QTest::newRow("About OK") << "Command7"
                                  << "OK";
    }

    void texts() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QCOMPARE(textOf(name), text);
    }

    void listEntries_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("filter order")
            << "Combo1" << QStringList{"2nd-Order Filter", "3rd-Order Filter"};
        QTest::newRow("detector type")
            << "Combo2"
            << QStringList{"EXOR: -pi/2 <--> +pi/2", "JK-FF:  -pi <------> +pi",
                           "PFD:  -2pi <-----> +2pi"};
    }

    void listEntries() {
        QFETCH(QString, name);
        QFETCH(QStringList, entries);
        FIND_CHILD(list, QComboBox, name);
        QStringList actual;
        for (int i = 0; i < list->count(); ++i)
            actual << list->itemText(i);
        // Comparing whole lists checks the order of the entries as well as their wording, so an
        // entry's index is fixed by this too.
        QCOMPARE(actual, entries);
        // This has to come before the loop: a combo box that is not editable has no line edit, and
        // lineEdit() would return null. A failed QVERIFY leaves the function at once.
        QVERIFY(list->isEditable());
        // Every entry fits the edit field (its frameless line edit keeps 2 pixels each side).
        for (const QString& entry : entries)
            QVERIFY2(list->lineEdit()->fontMetrics().horizontalAdvance(entry) <=
                         list->lineEdit()->width() - 4,
                     qPrintable(entry));
    }

    void colours_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");
        // A default QColor is invalid and marks a colour that the row does not state. For a panel
        // the text column is not looked at; for other widgets the text colour is always compared
        // and only the background may be left out.
        const QColor none;
        QTest::newRow("plot area") << "Picture2" << none << kTeal;
        QTest::newRow("diagram panel") << "Picture1" << none << kTeal;
        QTest::newRow("loop panel") << "Picture11" << none << kTeal;
        QTest::newRow("instructions") << "Picture35" << none << kLightGrey;
        QTest::newRow("closed-loop pane") << "Picture19" << none << kLightGrey;
        QTest::newRow("open-loop pane") << "Picture24" << none << faceColour();
        QTest::newRow("settling pane") << "Picture25" << none << faceColour();
        QTest::newRow("button row") << "Picture18" << none << faceColour();
        QTest::newRow("second-order drawing") << "Picture20" << none << faceColour();
        QTest::newRow("third-order drawing") << "Picture4" << none << kLightGrey;
        QTest::newRow("component box") << "Picture17" << none << kDarkGrey;
        QTest::newRow("oscillator") << "Picture6" << none << kDarkGrey;
        QTest::newRow("busy square") << "Picture36" << none << kDarkRed;
        QTest::newRow("bandwidth indicator") << "Picture34" << none << kGreen;
        QTest::newRow("lock-time indicator") << "Picture31" << none << kGreen;
        QTest::newRow("Agree frame at load") << "Picture26" << none << kRed;
        QTest::newRow("title") << "Label20" << kMaroon << none;
        QTest::newRow("About panel") << "Picture27" << none << kLightGrey;
        QTest::newRow("About title") << "Label64" << kDarkBlue << none;
        QTest::newRow("About author") << "Label65" << kMaroon << none;
        QTest::newRow("About contact") << "Label66" << kMaroon << none;
        QTest::newRow("About date") << "Label67" << kMaroon << none;
        QTest::newRow("heading") << "Label118" << kMaroon << none;
        QTest::newRow("instructions text") << "Label119" << kBlue << none;
        QTest::newRow("input caption") << "Label11" << kDarkRed << none;
        QTest::newRow("result caption") << "Label16" << kBlue << none;
        QTest::newRow("label on teal") << "Label63" << kPaleGreen << none;
        QTest::newRow("component name") << "Label2" << kPaleGreen << none;
        QTest::newRow("oscillator name") << "Label6" << kLightGrey << none;
        QTest::newRow("filter unit") << "Label45" << kBlue << none;
        QTest::newRow("input unit") << "Label56" << kDarkRed << none;
        QTest::newRow("input box") << "Text1" << kDarkRed << kWhite;
        QTest::newRow("loop result") << "Text13" << kBlue << kLightGrey;
        QTest::newRow("filter result") << "Text5" << kBlue << kLightGrey;
        // The expected text colour is read from the application palette here, as this box is
        // expected to have the default colour and not one of the named constants.
        QTest::newRow("time scale")
            << "Text19" << QApplication::palette().color(QPalette::Text) << kLightGrey;
        QTest::newRow("filter order list") << "Combo1" << kDarkRed << none;
        QTest::newRow("detector list") << "Combo2" << kBlack << kLightGrey;
    }

    void colours() {
        QFETCH(QString, name);
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        FIND_CHILD(widget, QWidget, name);
        // Panels carry their colour in a property of their own and not in the palette's Base role,
        // so they are settled here. A row without a text colour whose widget is not a Panel goes
        // on to the text comparison and fails there, since an invalid colour does not equal a
        // palette colour.
        if (const auto* panel = qobject_cast<const Panel*>(widget)) {
            QCOMPARE(panel->backgroundColor(), background);
            return;
        }
        // Labels draw their text with the WindowText role, line edits and combo boxes with Text.
        // Asking for the wrong role would compare a colour that is not seen on the widget.
        const bool isLabel = qobject_cast<const QLabel*>(widget) != nullptr;
        QCOMPARE(widget->palette().color(isLabel ? QPalette::WindowText : QPalette::Text), text);
        if (background.isValid())
            QCOMPARE(widget->palette().color(QPalette::Base), background);
    }

    // In these rows the read-only boxes are the ones that Tab skips, and the framed ones include
    // both inputs and results. Alignment is kept as an int so that it can be compared with the
    // masked flags.
    void boxStyles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("frame");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("reachedByTab");
        const int centre = Qt::AlignHCenter;
        const int right = Qt::AlignRight;
        QTest::newRow("input Text1") << "Text1" << false << true << centre << true;
        QTest::newRow("input Text14") << "Text14" << false << true << centre << true;
        QTest::newRow("mode box Text11") << "Text11" << false << true << centre << true;
        QTest::newRow("mode box Text16") << "Text16" << false << true << centre << true;
        QTest::newRow("time scale Text19") << "Text19" << false << true << right << true;
        QTest::newRow("loop result Text13") << "Text13" << true << true << centre << false;
        QTest::newRow("loop result Text12") << "Text12" << true << true << centre << false;
        QTest::newRow("second-order result Text31") << "Text31" << true << false << right << false;
        QTest::newRow("third-order result Text3") << "Text3" << true << false << right << false;
        QTest::newRow("third-order result Text7") << "Text7" << true << false << right << false;
    }

    void boxStyles() {
        QFETCH(QString, name);
        QFETCH(bool, readOnly);
        QFETCH(bool, frame);
        QFETCH(int, alignment);
        QFETCH(bool, reachedByTab);
        FIND_CHILD(box, QLineEdit, name);
        QCOMPARE(box->isReadOnly(), readOnly);
        QCOMPARE(box->hasFrame(), frame);
        // The mask drops the vertical part of the alignment, which a line edit usually carries
        // too; without it a box centred both ways would not equal the plain horizontal flag.
        QCOMPARE(int(box->alignment() & Qt::AlignHorizontal_Mask), alignment);
        // Focus policies are bit sets: StrongFocus holds both the Tab and the click bit,
        // ClickFocus only the second. Testing the bits one at a time lets the same two lines serve
        // inputs and results, and a click must give focus in either case.
        QCOMPARE(bool(box->focusPolicy() & Qt::TabFocus), reachedByTab);
        QVERIFY(box->focusPolicy() & Qt::ClickFocus);
    }

    // The rows are collected from a window instead of being listed, so a new label or button is
    // covered without a change here. That window is gone when the tests run, which is why a row
    // holds the object name and not a pointer; the widget is then found by that name in the
    // fixture's window.
    void captionFits_data() {
        QTest::addColumn<QString>("name");
        const Form1 form;
        for (const QLabel* label : form.findChildren<QLabel*>()) {
            // A label that is empty after loading, such as one that holds only a picture, has no
            // caption to measure. Text set later is not covered unless the label already had some.
            if (!label->text().isEmpty())
                QTest::newRow(qPrintable(label->objectName())) << label->objectName();
        }
        for (const QPushButton* button : form.findChildren<QPushButton*>())
            QTest::newRow(qPrintable(button->objectName())) << button->objectName();
    }

    void captionFits() {
        QFETCH(QString, name);
        FIND_CHILD(widget, QWidget, name);
        const QRect container = widget->parentWidget()->rect();
        if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
            QStyleOptionButton option;
            option.initFrom(button);
            // The style says how much room is left inside the button's bevel and margins, so the
            // caption is held against that area and not the button's full size.
            const QRect contents =
                button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            // The size takes line breaks into account, and a height that does not fit fails as a
            // width does.
            const QSize needed = button->fontMetrics().size(0, button->text());
            QVERIFY2(needed.width() <= contents.width() && needed.height() <= contents.height(),
                     qPrintable(QStringLiteral("needs %1x%2, has %3x%4")
                                    .arg(needed.width())
                                    .arg(needed.height())
                                    .arg(contents.width())
                                    .arg(contents.height())));
            // A child is clipped at its parent's edges, so a caption that fits its button could
            // still be cut off if the button stuck out. Both rectangles are in the container's
            // coordinates.
            QVERIFY(container.contains(button->geometry()));
            return;
        }
        const auto* label = qobject_cast<const QLabel*>(widget);
        QVERIFY(label);
        const QRect text = textRect(label);
        // The label's geometry and the measured text are both in the container's coordinates. Qt
        // clips a label's painting to its own rectangle, so text reaching beyond it would be cut.
        QVERIFY2(label->geometry().contains(text),
                 qPrintable(QStringLiteral("text %1x%2 in a label of %3x%4")
                                .arg(text.width())
                                .arg(text.height())
                                .arg(label->width())
                                .arg(label->height())));
        // Only the text has to lie inside the container; the label's own rectangle may reach past
        // the edge, as long as the part outside is blank.
        QVERIFY2(container.contains(text), "the container cuts the text off");
        // Labels are transparent and may overlap; any other sibling above the label hides text.
        const QObjectList& siblings = label->parent()->children();
        // Later children are painted on top, so the search starts just after the label and earlier
        // siblings are left alone. Visibility is not asked about: a hidden sibling that would
        // cover the text when shown counts as well.
        for (qsizetype i = siblings.indexOf(label) + 1; i < siblings.size(); ++i) {
            // Children that are not widgets give null here and are skipped. Rectangles that merely
            // touch do not intersect, so a box directly beside the text passes.
            const auto* sibling = qobject_cast<const QWidget*>(siblings[i]);
            if (sibling && !qobject_cast<const QLabel*>(sibling))
                QVERIFY2(!sibling->geometry().intersects(text),
                         qPrintable(sibling->objectName() + " covers the text"));
        }
    }
};

} // namespace

// The test class is local to this file, so callers receive it as a plain QObject, which is enough
// for Qt Test to run its slots. The caller owns the object, and QObject's virtual destructor makes
// deleting it through the base pointer correct.
std::unique_ptr<QObject> MakeLayoutTest() {
    return std::make_unique<LayoutTest>();
}

} // namespace marrowick::testing

#include "test_layout.moc"

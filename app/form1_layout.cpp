// The window's layout. Every position and size is in twips (1/1440 inch) relative to the
// control's container, as the window's design gives them, so each control's numbers can be read
// off against it. Qt stacks a later sibling above an earlier one, so overlapping siblings are
// created bottom first.
#include "app/colours.h"
#include "app/form1.h"
#include "app/panel.h"
#include "app/pictures.h"
#include "app/plot_pane.h"
#include "app/twips.h"
#include "render/faces.h"
#include "render/pane_labels.h"
#include "render/pane_picture.h"

#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace marrowick {

namespace {

using namespace colours;

// QLabel centres its text vertically unless told otherwise. These flags pin captions to the top of
// their boxes, so the y given for a label is where its text starts, whatever the height of the
// box.
constexpr Qt::Alignment kTopLeft = Qt::AlignLeft | Qt::AlignTop;
constexpr Qt::Alignment kTopCentre = Qt::AlignHCenter | Qt::AlignTop;

// Hands back the widget it was given with its own type kept, so that creating, naming and placing
// can nest in one expression. The name must be null-terminated Latin-1.
template <class Widget> Widget* named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

/// Without a colour the panel shows the toolkit's standard face colour.
Panel* addPanel(QWidget* parent, const char* name,
                std::optional<std::uint32_t> bgr = std::nullopt) {
    // The test is for the presence of a colour, not its value, so a colour of 0 is still passed on
    // as a colour. As with each widget made by these helpers, the parent given here owns the
    // result and deletes it, and callers hold plain pointers that must not be deleted.
    return named(new Panel(parent, bgr ? std::optional(BgrColor(*bgr)) : std::nullopt), name);
}

// The plot kind is used here only to choose the background picture. The caller adds the labels
// that belong to the same kind, so both calls must name the same one.
PlotPane* addPane(QWidget* parent, const char* name, PlotKind kind) {
    return named(new PlotPane(parent, PaneBackground(kind)), name);
}

QLabel* addLabel(QWidget* parent, const char* name, const QString& text,
                 std::uint32_t colour = kBlack, const QFont& font = SansFace(),
                 Qt::Alignment alignment = kTopLeft) {
    auto* label = named(new QLabel(text, parent), name);
    // By default QLabel guesses whether its text is markup. Fixing the format to plain text shows
    // a caption character for character, including the runs of blanks that the loop panel's
    // captions depend on.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    label->setFont(font);
    SetTextColour(label, colour);
    return label;
}

/// A Greek letter in the symbol face.
QLabel* addSymbol(QWidget* parent, const char* name, const QString& letter, std::uint32_t colour,
                  double points = 8.25, Weight weight = Weight::Plain) {
    // Keeps the default top-left alignment, so a symbol laid over a gap in a caption is positioned
    // by its x and y alone.
    return addLabel(parent, name, letter, colour, SymbolFace(points, weight));
}

/// Values use the narrow bold face: a seven-character result ("110.128") fits the loop panel's
/// narrowest boxes.
QLineEdit* addBox(QWidget* parent, const char* name, Qt::Alignment alignment) {
    auto* box = named(new QLineEdit(parent), name);
    box->setFont(NarrowSansFace(8.25, Weight::Bold));
    // Callers pass only the horizontal part of the alignment. The vertical part is added here, and
    // a second vertical flag from a caller would conflict with it.
    box->setAlignment(alignment | Qt::AlignVCenter);
    return box;
}

// Editable and centred, with no validator set here. The focus policy stays at QLineEdit's default,
// so Tab stops at these boxes, unlike the result boxes.
QLineEdit* addInputBox(QWidget* parent, const char* name) {
    QLineEdit* box = addBox(parent, name, Qt::AlignHCenter);
    ShowAsInput(box);
    return box;
}

/// A box that only shows results: it can be selected and copied but not edited, and the
/// keyboard passes it by.
QLineEdit* addResultBox(QWidget* parent, const char* name, Qt::Alignment alignment) {
    QLineEdit* box = addBox(parent, name, alignment);
    // Read-only holds back the user, not the program: setText still writes results into the box.
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::ClickFocus);
    ShowAsResult(box);
    return box;
}

// Keeps the line edit's frame, so results in the loop panel line up in look with the input boxes
// beside them.
QLineEdit* addLoopResultBox(QWidget* parent, const char* name) {
    return addResultBox(parent, name, Qt::AlignHCenter);
}

// Right alignment makes the digits end next to the unit label that follows the box. For "Text29"
// the box spans 1250 to 1900 and its "nF" starts at 1920, a gap of 20 twips however short the
// number is.
QLineEdit* addDrawingResultBox(QWidget* parent, const char* name) {
    QLineEdit* box = addResultBox(parent, name, Qt::AlignRight);
    box->setFrame(false);
    return box;
}

// Qt reads an ampersand in a button's caption as the mark of a keyboard mnemonic, so a caption
// that should show one needs it doubled.
QPushButton* addButton(QWidget* parent, const char* name, const QString& caption,
                       const QFont& font = SansFace()) {
    auto* button = named(new QPushButton(caption, parent), name);
    button->setFont(font);
    return button;
}

/// A drop-down list that also takes typed text, and keeps that text as typed: nothing is
/// added to the entries and nothing completes or corrects it.
QComboBox* addList(QWidget* parent, const char* name, std::initializer_list<const char*> entries) {
    auto* list = named(new QComboBox(parent), name);
    // Must come before the completer is cleared. Making the list editable creates its line edit
    // together with a default completer, and setCompleter has no effect on a list that has no line
    // edit.
    list->setEditable(true);
    // Without this, pressing Enter would append the typed text to the entries.
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setCompleter(nullptr);
    // The narrow face keeps the longest entry inside the edit field, left of the arrow.
    list->setFont(NarrowSansFace());
    // The first entry added to an empty list becomes the current one, so each list starts out
    // showing the first of its entries rather than a blank field.
    for (const char* entry : entries)
        list->addItem(QString::fromLatin1(entry));
    return list;
}

/// The name of a component, in pale green bold on its dark grey box.
QLabel* addName(QWidget* box, const char* name, const QString& component, Qt::Alignment alignment) {
    return addLabel(box, name, component, kPaleGreen, SansFace(8.25, Weight::Bold), alignment);
}

// Shares blue and bold with addOhm, so that a "k" from here and the omega beside it read as one
// unit.
QLabel* addUnit(QWidget* parent, const char* name, const QString& unit) {
    return addLabel(parent, name, unit, kBlue, SansFace(8.25, Weight::Bold));
}

// The omega comes from the symbol face and so needs a label of its own. A kilohm unit is therefore
// two labels set edge to edge: in the second-order drawing the "k" starts at 3840 and is 120 wide,
// and the omega starts at 3960. Move both together.
QLabel* addOhm(QWidget* parent, const char* name) {
    return addSymbol(parent, name, QStringLiteral("\u03A9"), kBlue, 8.25, Weight::Bold);
}

} // namespace

// Creates the whole widget tree and fills the members that point into it, so it has to run once,
// before anything uses those members. The menu comes first, then the fixed-size client area, then
// the four areas placed in it. The tab order follows because it links widgets that those builders
// create.
void Form1::BuildWindow() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("PLL - Loop Filter"));
    setWindowIcon(WindowIcon());
    setFont(SansFace());

    // The commands keep their plain captions; the keyboard reaches them by the usual keys.
    m_print = menuBar()->addAction(QStringLiteral("Print"));
    m_print->setObjectName(QStringLiteral("Print"));
    // A standard key stands for the platform's own binding, such as Ctrl+P for printing.
    // "Analysis" is given the fixed key F2 instead.
    m_print->setShortcut(QKeySequence::Print);
    m_about = menuBar()->addAction(QStringLiteral("About"));
    m_about->setObjectName(QStringLiteral("About"));
    m_about->setShortcut(QKeySequence::HelpContents);
    m_analysis = menuBar()->addAction(QStringLiteral("Analysis"));
    m_analysis->setObjectName(QStringLiteral("Analysis"));
    m_analysis->setShortcut(Qt::Key_F2);
    // Keeps the menu inside the window on platforms that would otherwise move it to a bar shared
    // by the whole desktop, as macOS does.
    menuBar()->setNativeMenuBar(false);

    // The client area has a fixed size and the window's frame follows it: nothing reacts to a
    // change of size, so the window cannot be resized.
    Panel* client = addPanel(this, "Client", kLightGrey);
    // The size leaves a margin of 120 twips past the outermost panels. On the right, 7440 + 7215 =
    // 14655, and 120 more gives 14775. At the bottom, 600 + 7215 = 7815, and 120 more gives 7935.
    // Moving or enlarging a panel means working these sums again.
    client->setFixedSize(TwipsRect(0, 0, 14775, 7935).size());
    setCentralWidget(client);
    // This is the main window's own layout, which also holds the menu bar. The constraint ties the
    // window to the layout's size hint, so the fixed client size plus the menu's height decides
    // the window's size.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    Place(addLabel(client, "Label20", QStringLiteral("Marrowick"), kMaroon,
                   TitleFace(18, Weight::Bold)),
          360, 0, 4095, 495);
    auto* banner = Place(named(new QLabel(client), "Image1"), 11280, 0, 2985, 405);
    // The picture is asked for at the size of the label that shows it, because a QLabel does not
    // scale its pixmap by default. The 2985 by 405 here must match the size given to Place above.
    banner->setPixmap(Banner(TwipsRect(0, 0, 2985, 405).size()));

    BuildPlotArea(client);
    BuildDiagramPanel(client);
    BuildLoopPanel(client);
    BuildInstructionsPanel(client);
    // Has to follow the builders: it reads the pointers they set, and Qt can link two widgets in
    // the tab order only when both are in the same window.
    SetTabOrder();
    BuildDesignDocument();
    // Applies the layout at once instead of waiting for the event loop, so sizes are settled when
    // this method returns.
    layout()->activate();
}

// The three panes fill the same rectangle, 6975 by 5055 twips at (70, 120), so only one can be
// seen at a time. Among visible panes the last created, the settling pane, lies on top. Qt shows
// children along with their parent unless they are hidden explicitly, so choosing the pane to show
// is a matter of hiding the others.
void Form1::BuildPlotArea(QWidget* client) {
    Panel* plotArea = Place(addPanel(client, "Picture2", kTeal), 120, 600, 7215, 7215);

    // The panes' labels and the time-scale box come from the table a figure of a pane draws.
    const auto addPaneLabels = [](PlotPane* pane, PlotKind kind) {
        // Holds the labels in the table's order, so an index into the result matches the same
        // entry of PaneLabels(kind). Only the closed-loop pane's list is kept, and the other
        // panes' labels are reachable through their parent pane.
        std::vector<QLabel*> labels;
        for (const PaneLabel& label : PaneLabels(kind)) {
            // The copy provides the terminating null that a C string needs. It has to outlive only
            // the addLabel call, since the widget stores its name as a QString. The text needs no
            // such copy because it is passed with its length.
            const std::string name(label.name);
            labels.push_back(
                addLabel(pane, name.c_str(),
                         QString::fromLatin1(label.text.data(), qsizetype(label.text.size())),
                         kPaneLabelColour, PaneLabelFont(label.face)));
            // Table places go through PanePixels and are set directly as pixel geometry. They must
            // not go through Place, which takes twips. The same holds for the time-scale box.
            labels.back()->setGeometry(PanePixels(label.place));
        }
        return labels;
    };
    m_closedLoopPane =
        Place(addPane(plotArea, "Picture19", PlotKind::ClosedLoopPlot), 70, 120, 6975, 5055);
    m_closedLoopLabels = addPaneLabels(m_closedLoopPane, PlotKind::ClosedLoopPlot);

    m_openLoopPane =
        Place(addPane(plotArea, "Picture24", PlotKind::OpenLoopPlot), 70, 120, 6975, 5055);
    addPaneLabels(m_openLoopPane, PlotKind::OpenLoopPlot);

    m_settlingPane =
        Place(addPane(plotArea, "Picture25", PlotKind::SettlingPlot), 70, 120, 6975, 5055);
    addPaneLabels(m_settlingPane, PlotKind::SettlingPlot);
    // A child of the settling pane, so it moves, shows and hides with that pane. The constant's
    // data is used as a C string and must therefore be null-terminated.
    m_timeScale = named(new QLineEdit(m_settlingPane), kTimeScaleBoxName.data());
    m_timeScale->setGeometry(PanePixels(kTimeScaleBoxPlace));
    m_timeScale->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetBoxColour(m_timeScale, kTimeScaleBoxColour);

    // Above the panes.
    m_aboutPanel = Place(addPanel(plotArea, "Picture27", kLightGrey), 1680, 1440, 4095, 2415);
    BuildAboutPanel(m_aboutPanel);

    Panel* buttonRow = Place(addPanel(plotArea, "Picture18"), 70, 5280, 6975, 1815);
    const QFont buttonFace = SansFace(8.25, Weight::Bold);
    // Each frame is a panel lying behind a button and showing 120 twips of itself on every side:
    // 360 + 120 = 480 and 600 + 120 = 720 give the button's corner, and 1935 - 240 = 1695 and 615
    // - 240 = 375 its size. The frames are created before the buttons because a later sibling
    // would cover them.
    m_closedLoopFrame = Place(addPanel(buttonRow, "Picture28"), 360, 600, 1935, 615);
    m_lockTimeFrame = Place(addPanel(buttonRow, "Picture29"), 2520, 600, 1935, 615);
    m_phaseMarginFrame = Place(addPanel(buttonRow, "Picture30"), 4680, 600, 1935, 615);
    m_closedLoopButton =
        Place(addButton(buttonRow, "Command2", QStringLiteral("Closed-Loop Gain"), buttonFace), 480,
              720, 1695, 375);
    m_phaseMarginButton =
        Place(addButton(buttonRow, "Command4", QStringLiteral("Phase Margin"), buttonFace), 4800,
              720, 1695, 375);
    m_lockTimeButton =
        Place(addButton(buttonRow, "Command3", QStringLiteral("LockTime"), buttonFace), 2640, 720,
              1695, 375);
    // Lies on the left end of the "LockTime" button, which spans 2640 to 4335, and is created
    // after it so that the button does not hide it.
    m_busySquare = Place(addPanel(buttonRow, "Picture36", kDarkRed), 2760, 840, 135, 135);
}

// Fills a panel that the caller has already created and placed, so the positions here are relative
// to that panel. The centred lines share x 360 and width 3375, which keeps them on one axis with
// the banner.
void Form1::BuildAboutPanel(Panel* about) {
    auto* banner = Place(named(new QLabel(about), "Image2"), 360, 120, 3375, 465);
    // The size is given directly in pixels and matches the label above it: at 15 twips to a pixel,
    // 3375 by 465 twips is 225 by 31.
    banner->setPixmap(Banner(QSize(225, 31)));
    banner->setAlignment(Qt::AlignCenter);
    Place(addLabel(about, "Label64", QStringLiteral("Marrowick"), kDarkBlue,
                   TitleFace(14.25, Weight::Bold), kTopCentre),
          360, 600, 3375, 375);
    Place(addLabel(about, "Label14", QStringLiteral("Version: 1.0"), kBlack, TitleFace(8.25)), 1560,
          960, 855, 255);
    // The script face stands taller than the one it replaces: at 12 points its descenders
    // would fall below the line's 255 twips, so it is set at 10.5.
    Place(addLabel(about, "Label65", QStringLiteral("The Marrowick developers"), kMaroon,
                   ScriptFace(10.5, Weight::Bold), kTopCentre),
          360, 1200, 3375, 255);
    Place(addLabel(about, "Label66", QStringLiteral("marrowick@example.org"), kMaroon,
                   SansFace(8.25, Weight::Bold), kTopCentre),
          360, 1440, 3375, 255);
    Place(addLabel(about, "Label67", QStringLiteral("December 2001"), kMaroon,
                   SerifFace(8.25, Weight::Bold), kTopCentre),
          360, 1680, 3375, 255);
    m_aboutOk =
        Place(addButton(about, "Command7", QStringLiteral("OK"), SansFace(8.25, Weight::Bold)),
              1680, 1920, 735, 255);
}

// The connecting lines are added first and the boxes after them, so that a box covers the part of
// a line running beneath it. Boxes inside a box use that box's own coordinates: the charge pump's
// (70, 120) inside the detector at (50, 120) is (120, 240) in the diagram. Moving an outer box
// carries its contents along but not the diagram's lines, which then have to be moved by hand.
void Form1::BuildDiagramPanel(QWidget* client) {
    Panel* diagram = Place(addPanel(client, "Picture1", kTeal), 7440, 600, 7215, 3375);
    const QColor lightGrey = BgrColor(kLightGrey);
    // Most of this line disappears under the filter drawings. It shows in the narrow gaps beside
    // them, such as 1110 to 1150 between the detector's right edge and the second-order drawing,
    // and so joins the blocks into one path.
    diagram->addLine(QStringLiteral("Line52"), 1080, 510, 5640, 510, 3);
    // An arrow is three lines meeting at its tip. Here the shaft rises from the oscillator's top
    // edge at 2880 to (360, 2640), and the two strokes run to that same point from 120 twips lower
    // and 120 to either side. The tip lies just inside the detector, whose bottom edge is at 120 +
    // 2535 = 2655.
    diagram->addLine(QStringLiteral("Line21"), 360, 2880, 360, 2640, 2, lightGrey);
    diagram->addLine(QStringLiteral("Line27"), 240, 2760, 360, 2640, 1, lightGrey);
    diagram->addLine(QStringLiteral("Line26"), 360, 2640, 480, 2760, 1, lightGrey);
    // The return path from the output: down the right side at x 6890, left along y 2850, then up
    // to an arrow tip under the "N-div" box. The corners meet because neighbouring lines share an
    // end point, so a change to one end has to be made to its neighbour too.
    diagram->addLine(QStringLiteral("Line18"), 6890, 510, 6890, 2850, 2, lightGrey);
    diagram->addLine(QStringLiteral("Line19"), 6840, 2850, 840, 2850, 2, lightGrey);
    diagram->addLine(QStringLiteral("Line20"), 840, 2640, 840, 2850, 2, lightGrey);
    diagram->addLine(QStringLiteral("Line25"), 720, 2760, 840, 2640, 1, lightGrey);
    diagram->addLine(QStringLiteral("Line24"), 840, 2640, 960, 2760, 1, lightGrey);
    diagram->addLine(QStringLiteral("Line42"), 7080, 480, 6720, 480, 2, lightGrey);
    diagram->addLine(QStringLiteral("Line23"), 7080, 480, 6960, 360, 1, lightGrey);
    diagram->addLine(QStringLiteral("Line22"), 7080, 480, 6960, 600, 1, lightGrey);

    // Charge pump, detector and dividers.
    Panel* detector = Place(addPanel(diagram, "Picture3"), 50, 120, 1060, 2535);
    detector->addLine(QStringLiteral("Line41"), 960, 360, 1080, 360, 3);
    // These short lines bridge the gaps between the stacked boxes. The charge pump ends at 120 +
    // 735 = 855 and the reference box starts at 1080, so lines from 840 to 1080 reach both and
    // leave no break. The lines from 1800 to 2040 do the same above the dividers.
    detector->addLine(QStringLiteral("Line30"), 840, 1080, 840, 840, 1);
    detector->addLine(QStringLiteral("Line31"), 240, 1080, 240, 840, 1);
    detector->addLine(QStringLiteral("Line28"), 240, 2040, 240, 1800, 1);
    detector->addLine(QStringLiteral("Line29"), 720, 2040, 720, 1800, 1);
    detector->addLine(QStringLiteral("Line32"), 120, 1920, 240, 1800, 1);
    detector->addLine(QStringLiteral("Line33"), 360, 1920, 240, 1800, 1);
    detector->addLine(QStringLiteral("Line34"), 600, 1920, 720, 1800, 1);
    detector->addLine(QStringLiteral("Line35"), 840, 1920, 720, 1800, 1);

    Panel* chargePump = Place(addPanel(detector, "Picture7", kLightGrey), 70, 120, 855, 735);
    chargePump->addLine(QStringLiteral("Line17"), 840, 240, 840, 120, 1);
    Place(addLabel(chargePump, "Label7", QStringLiteral("Icp (uA)"), kDarkRed), 0, 45, 855, 255);
    m_chargePump = Place(addInputBox(chargePump, "Text1"), 0, 300, 735, 315);

    Panel* reference = Place(addPanel(detector, "Picture8", kLightGrey), 70, 1080, 855, 735);
    Place(addLabel(reference, "Label8", QStringLiteral("Fref (kHz)"), kDarkRed), 0, 45, 855, 255);
    m_refFreq = Place(addInputBox(reference, "Text2"), 0, 300, 735, 285);

    Place(addLabel(detector, "Label62", QStringLiteral("up-dn"), kBlack, SansFace(), kTopCentre),
          300, 840, 495, 255);

    // "R-div" and "N-div" need the narrow face to fit their 25-pixel boxes.
    Panel* refDivider = Place(addPanel(detector, "Picture9", kLightGrey), 70, 2040, 375, 375);
    Place(addLabel(refDivider, "Label9", QStringLiteral("R-div"), kBlack, NarrowSansFace()), 50, 50,
          325, 255);
    Panel* vcoDivider = Place(addPanel(detector, "Picture10", kLightGrey), 550, 2040, 375, 375);
    Place(addLabel(vcoDivider, "Label10", QStringLiteral("N-div"), kBlack, NarrowSansFace()), 50,
          50, 325, 255);

    Panel* oscillator = Place(addPanel(diagram, "Picture6", kDarkGrey), 50, 2880, 615, 375);
    Place(addLabel(oscillator, "Label6", QStringLiteral("TCXO"), kLightGrey,
                   SansFace(8.25, Weight::Bold), kTopCentre),
          0, 60, 615, 255);

    // The VCO.
    Panel* vco = Place(addPanel(diagram, "Picture5"), 5500, 120, 1280, 2535);
    Place(addLabel(vco, "Label11", QStringLiteral("Freq_start (MHz)"), kDarkRed), 0, 120, 1280,
          255);
    m_vcoStartFreq = Place(addInputBox(vco, "Text8"), 120, 360, 975, 315);
    Place(addLabel(vco, "Label12", QStringLiteral("Freq_stop (MHz)"), kDarkRed), 0, 840, 1280, 255);
    m_vcoStopFreq = Place(addInputBox(vco, "Text9"), 120, 1080, 975, 315);
    Place(addLabel(vco, "Label13", QStringLiteral("Kvco (MHz/V)"), kDarkRed), 0, 1680, 1280, 255);
    m_vcoGain = Place(addInputBox(vco, "Text10"), 120, 1920, 975, 315);

    // Condensed, so that the caption ends clear of the list that overlaps its last pixel.
    Place(addLabel(diagram, "Label63", QStringLiteral("Phase-Freq Detector Type"), kPaleGreen,
                   CondensedSansFace()),
          1920, 3000, 1935, 255);
    // The list starts at 3840, while the caption before it ends at 1920 + 1935 = 3855. The shared
    // 15 twips are one pixel, and the list, created later, wins it.
    m_detectorType = Place(
        addList(diagram, "Combo2",
                {"EXOR: -pi/2 <--> +pi/2", "JK-FF:  -pi <------> +pi", "PFD:  -2pi <-----> +2pi"}),
        3840, 2955, 1935, 315);
    SetBoxColour(m_detectorType, kLightGrey);
    SetTextColour(m_detectorType, kBlack);
    Place(addLabel(diagram, "Label60", QStringLiteral("Fout"), kPaleGreen), 6790, 240, 375, 255);

    // Comes last, so that the filter drawings lie above the diagram's lines.
    BuildFilterDrawings(diagram);
}

// Builds both filter drawings in nearly the same place, at x 1150 and 1160, so that one can be
// exchanged for the other by showing and hiding the two panels kept as members. The third-order
// one is created last and covers the other while both are visible. The result boxes are not stored
// in members here: their object names, such as "Text29", are what tells them apart, so renaming
// one affects whatever looks it up by name.
void Form1::BuildFilterDrawings(Panel* diagram) {
    Panel* second = Place(addPanel(diagram, "Picture20"), 1150, 120, 4320, 2535);
    m_secondOrderDrawing = second;
    // Runs past the panel's width of 4320, so the rail is cut off at the right edge rather than
    // ending short of it.
    second->addLine(QStringLiteral("Line36"), 0, 360, 4680, 360, 2);
    // A branch is one line from the rail down to a short cross line, with the component's box laid
    // over its middle. The line at x 1020 runs from 360 to 1440, and the "C1" box covers 600 to
    // 1215, so the line appears to enter at the top and leave at the bottom.
    second->addLine(QStringLiteral("Line37"), 1020, 360, 1020, 1440, 2);
    second->addLine(QStringLiteral("Line38"), 840, 1440, 1200, 1440, 2);
    second->addLine(QStringLiteral("Line39"), 2940, 360, 2940, 2280, 2);
    second->addLine(QStringLiteral("Line40"), 2760, 2280, 3120, 2280, 2);

    Panel* c1 = Place(addPanel(second, "Picture21", kDarkGrey), 840, 600, 375, 615);
    Place(addName(c1, "Label69", QStringLiteral("C1"), kTopLeft), 50, 120, 255, 255);
    Place(addDrawingResultBox(second, "Text29"), 1250, 840, 650, 285);
    Place(addUnit(second, "Label72", QStringLiteral("nF")), 1920, 840, 255, 255);

    Panel* c2 = Place(addPanel(second, "Picture22", kDarkGrey), 2760, 600, 375, 615);
    Place(addName(c2, "Label70", QStringLiteral("C2"), kTopLeft), 50, 120, 255, 255);
    Place(addDrawingResultBox(second, "Text30"), 3170, 720, 650, 285);
    Place(addUnit(second, "Label73", QStringLiteral("nF")), 3840, 720, 255, 255);

    // Sits on the same branch as "C2", at x 2940: that box covers 600 to 1215 and this one 1440 to
    // 2055, which draws the two in series.
    Panel* r2 = Place(addPanel(second, "Picture23", kDarkGrey), 2760, 1440, 375, 615);
    Place(addName(r2, "Label71", QStringLiteral("R2"), kTopLeft), 50, 120, 255, 255);
    Place(addDrawingResultBox(second, "Text31"), 3170, 1680, 650, 285);
    Place(addUnit(second, "Label74", QStringLiteral("k")), 3840, 1680, 120, 255);
    Place(addOhm(second, "Label75"), 3960, 1680, 195, 255);

    Panel* third = Place(addPanel(diagram, "Picture4", kLightGrey), 1160, 120, 4320, 2535);
    m_thirdOrderDrawing = third;
    // The rail is 4320 long, the full width of this panel. The three branches hang from it at x
    // 240, 1560 and 3240, and each starts at the rail's own y of 360.
    third->addLine(QStringLiteral("Line1"), 0, 360, 4320, 360, 3);
    third->addLine(QStringLiteral("Line4"), 240, 360, 240, 1560, 3);
    third->addLine(QStringLiteral("Line14"), 90, 1560, 360, 1560, 3);
    third->addLine(QStringLiteral("Line3"), 1560, 360, 1560, 2280, 3);
    third->addLine(QStringLiteral("Line15"), 1410, 2280, 1680, 2280, 3);
    third->addLine(QStringLiteral("Line2"), 3240, 360, 3240, 1560, 3);
    third->addLine(QStringLiteral("Line16"), 3090, 1560, 3360, 1560, 3);

    Panel* c1Third = Place(addPanel(third, "Picture13", kDarkGrey), 120, 720, 315, 615);
    Place(addName(c1Third, "Label5", QStringLiteral("C1"), kTopCentre), 0, 200, 255, 255);
    Place(addDrawingResultBox(third, "Text3"), 480, 960, 630, 255);
    Place(addUnit(third, "Label39", QStringLiteral("nF")), 1140, 960, 255, 255);

    Panel* c2Third = Place(addPanel(third, "Picture14", kDarkGrey), 1440, 600, 315, 615);
    Place(addName(c2Third, "Label3", QStringLiteral("C2"), kTopCentre), 0, 200, 255, 255);
    Place(addDrawingResultBox(third, "Text4"), 1750, 960, 660, 255);
    Place(addUnit(third, "Label40", QStringLiteral("nF")), 2500, 960, 255, 255);

    Panel* r2Third = Place(addPanel(third, "Picture15", kDarkGrey), 1440, 1440, 315, 615);
    Place(addName(r2Third, "Label4", QStringLiteral("R2"), kTopCentre), 0, 200, 255, 255);
    Place(addDrawingResultBox(third, "Text5"), 1800, 1800, 600, 255);
    Place(addUnit(third, "Label41", QStringLiteral("k")), 2450, 1800, 120, 255);
    Place(addOhm(third, "Label42"), 2570, 1800, 195, 255);

    // R3 lies in the rail.
    Panel* r3 = Place(addPanel(third, "Picture16", kDarkGrey), 2160, 240, 615, 315);
    Place(addName(r3, "Label1", QStringLiteral("R3"), kTopCentre), 120, 45, 255, 255);
    // The resistor's box takes up 240 to 555 around the rail, so its value goes beneath it at 600
    // instead of to the right, where it would lie on the rail.
    Place(addDrawingResultBox(third, "Text6"), 2040, 600, 735, 225);
    Place(addUnit(third, "Label43", QStringLiteral("k")), 2805, 600, 120, 255);
    Place(addOhm(third, "Label44"), 2925, 600, 195, 255);

    Panel* c3 = Place(addPanel(third, "Picture17", kDarkGrey), 3120, 720, 315, 615);
    Place(addName(c3, "Label2", QStringLiteral("C3"), kTopCentre), 0, 200, 255, 255);
    Place(addDrawingResultBox(third, "Text7"), 3480, 960, 525, 255);
    Place(addUnit(third, "Label45", QStringLiteral("nF")), 4060, 960, 255, 255);
}

// Lays out three columns starting near x 0, 2880 and 5640. A caption with a symbol is one label
// with a gap in its text, and the symbol and its subscript are further labels laid over that gap.
// They must be created after the caption, and a change to the caption's text, blanks or face
// shifts the gap away from them.
void Form1::BuildLoopPanel(QWidget* client) {
    Panel* loop = Place(addPanel(client, "Picture11", kTeal), 7440, 4080, 7215, 1335);
    // The captions' runs of blanks leave room for their symbol labels; the condensed face puts
    // the gaps where the symbols stand. The mode buttons use it too, so that their captions
    // begin clear of the indicators lying on the buttons' left ends.
    const QFont caption = CondensedSansFace();
    const QFont unit = SansFace(8.25, Weight::Bold);

    // Left column: results and the bandwidth.
    Place(addLabel(loop, "Label16", QStringLiteral("Natural Res. Freq.,        ="), kBlue, caption),
          0, 120, 1815, 255);
    // The subscript that follows is set lower than its symbol, at y 210 against 105, which is what
    // makes the pair read as one name.
    Place(addSymbol(loop, "Label49", QStringLiteral("\u03C9"), kBlue, 9.75), 1365, 105, 135, 255);
    Place(addLabel(loop, "Label50", QStringLiteral("N"), kBlue), 1530, 210, 135, 255);
    Place(addLoopResultBox(loop, "Text13"), 1800, 120, 615, 285);
    Place(addLabel(loop, "Label53", QStringLiteral("kHz"), kBlue, unit), 2445, 165, 375, 255);

    Place(
        addLabel(loop, "Label15", QStringLiteral("Phase margin,               ="), kBlue, caption),
        0, 480, 1815, 255);
    Place(addSymbol(loop, "Label47", QStringLiteral("\u03A6"), kBlue), 1320, 480, 135, 255);
    Place(addLabel(loop, "Label48", QStringLiteral("M"), kBlue), 1440, 525, 135, 255);
    Place(addLoopResultBox(loop, "Text12"), 1800, 480, 615, 315);
    Place(addLabel(loop, "Label55", QStringLiteral("deg"), kBlue, unit), 2445, 525, 375, 255);

    m_bandwidthMode =
        Place(addButton(loop, "Command6", QStringLiteral("       -3dB Bandwidth ="), caption), 45,
              870, 1750, 255);
    // Lies on the button, which starts at x 45, within the blanks that open its caption. It is
    // created after the button so as to stay visible on it.
    m_bandwidthIndicator = Place(addPanel(loop, "Picture34", kGreen), 70, 910, 135, 135);
    // Made with addBox and not addLoopResultBox: it starts out looking like a result, but is not
    // given the read-only and click-only focus settings of a result box, and it has its own stop
    // in the tab order. The lock-time box is made in the same way and starts with the look of an
    // input.
    m_bandwidth = Place(addBox(loop, "Text11", Qt::AlignHCenter), 1800, 840, 615, 285);
    ShowAsResult(m_bandwidth);
    // The unit labels of the bandwidth and the lock time are kept in members, unlike the other
    // units in this panel.
    m_bandwidthUnit =
        Place(addLabel(loop, "Label54", QStringLiteral("kHz"), kBlue, unit), 2445, 885, 375, 255);

    // Middle column: inputs and the lock time.
    Place(addLabel(loop, "Label17", QStringLiteral("Frequency Error, F      ="), kDarkRed, caption),
          2880, 120, 1695, 255);
    Place(addLabel(loop, "Label51", QStringLiteral("tol"), kDarkRed), 4200, 180, 255, 255);
    m_freqTolerance = Place(addInputBox(loop, "Text14"), 4560, 120, 735, 285);
    Place(addLabel(loop, "Label56", QStringLiteral("Hz"), kDarkRed, unit), 5325, 165, 315, 255);

    Place(addLabel(loop, "Label18", QStringLiteral("Damping Factor,         ="), kDarkRed, caption),
          2880, 480, 1695, 255);
    Place(addSymbol(loop, "Label52", QStringLiteral("\u03B6"), kDarkRed), 4320, 480, 135, 255);
    m_dampingFactor = Place(addInputBox(loop, "Text15"), 4560, 480, 735, 285);

    m_lockTimeMode =
        Place(addButton(loop, "Command9", QStringLiteral("   Locktime (est), LT ="), caption), 2865,
              840, 1690, 255);
    m_lockTimeIndicator = Place(addPanel(loop, "Picture31", kGreen), 2910, 920, 135, 135);
    m_lockTime = Place(addBox(loop, "Text16", Qt::AlignHCenter), 4560, 840, 735, 285);
    ShowAsInput(m_lockTime);
    m_lockTimeUnit =
        Place(addLabel(loop, "Label57", QStringLiteral("ms"), kDarkRed, unit), 5325, 885, 315, 255);

    // Right: filter order and "Calculate".
    m_filterOrder = Place(addList(loop, "Combo1", {"2nd-Order Filter", "3rd-Order Filter"}), 5640,
                          120, 1455, 315);
    SetTextColour(m_filterOrder, kDarkRed);
    m_calculate = Place(
        addButton(loop, "Command1", QStringLiteral("Calculate"), SansFace(9.75, Weight::Bold)),
        5640, 600, 1455, 495);
}

void Form1::BuildInstructionsPanel(QWidget* client) {
    m_instructions = Place(addPanel(client, "Picture35", kLightGrey), 7440, 5520, 7215, 2295);
    Panel* panel = m_instructions;
    const QFont heading = SansFace(8.25, Weight::Bold, Slant::Italic);
    const QFont body = SansFace(9.75);

    Place(addLabel(panel, "Label120", QStringLiteral("How to use..."), kMaroon, heading), 480, 120,
          1455, 255);
    // The line breaks are part of the text, and word wrap stays off for this label, so each
    // instruction must fit the width of 6255 twips on one line or it is cut off.
    Place(addLabel(panel, "Label117",
                   QStringLiteral("** Select the \"red\" text parameter(s) for editing\n"
                                  "** Select the -3dB Bandwidth or the Locktime to start the "
                                  "calculation\n"
                                  "**Click on the \"Calculate\" button to obtain the value(s) of "
                                  "the filter."),
                   kBlue, body),
          720, 360, 6255, 735);
    Place(addLabel(panel, "Label118", QStringLiteral("Disclaimer"), kMaroon, heading), 480, 1080,
          1095, 255);
    QLabel* disclaimer =
        Place(addLabel(panel, "Label119",
                       QStringLiteral("This software is for engineering purpose only. Orvanta "
                                      "accepts no liability whatsoever arising as a result of the "
                                      "use of this software."),
                       kBlue, body),
              720, 1320, 4455, 735);
    // The disclaimer is a single paragraph without line breaks and would otherwise run on in one
    // line. It wraps at 4455 twips and ends at 720 + 4455 = 5175, clear of the "Agree" frame at
    // 5640.
    disclaimer->setWordWrap(true);

    // Created before the button it surrounds, with the same 120-twip border as the frames under
    // the plots.
    m_agreeFrame = Place(addPanel(panel, "Picture26"), 5640, 1440, 1095, 615);
    m_agree =
        Place(addButton(panel, "Command8", QStringLiteral("Agree"), SansFace(8.25, Weight::Bold)),
              5760, 1560, 855, 375);

    // The component-selection panel shares the instructions' place; nothing shows it.
    m_componentPanel = Place(addPanel(client, "Picture12", kLightGrey), 7440, 5520, 7215, 2295);
}

// Each widget listed must already exist. The read-only result boxes are left out because they take
// focus by click alone. Listing a widget that is hidden does no harm, since Tab skips it until it
// is shown.
void Form1::SetTabOrder() {
    // In reading order: the diagram's boxes, the loop panel's rows, the two lists and
    // "Calculate", then the other buttons, the time scale and the About panel's "OK".
    const std::vector<QWidget*> order = {
        m_chargePump,       m_refFreq,        m_vcoStartFreq,      m_vcoStopFreq, m_vcoGain,
        m_freqTolerance,    m_dampingFactor,  m_bandwidthMode,     m_bandwidth,   m_lockTimeMode,
        m_lockTime,         m_detectorType,   m_filterOrder,       m_calculate,   m_agree,
        m_closedLoopButton, m_lockTimeButton, m_phaseMarginButton, m_timeScale,   m_aboutOk,
    };
    // Each call puts the second widget directly after the first, so the chain has to be linked
    // from front to back: the 20 entries take 19 calls. A new widget belongs at its place in the
    // list, not in a separate call afterwards.
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace marrowick

// "Calculate" through the window: the boxes reach the core, the outcome reaches the boxes, the
// drawings, the plot buttons and their frames, and input errors are reported in a message box.
// The core's own tables (number reading, every check, the formulas) are tested in tests/design.
#include "app/panel.h"
#include "app_tests.h"
#include "test_colours.h"
#include "tests/support/modal_catcher.h"
#include "tests/support/window_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTest>

namespace marrowick::testing {

namespace {

/// Whether `box` shows all of its text, without scrolling it.
bool showsWholeText(const QLineEdit* box) {
    // A box drawn without a frame loses no room to one, so its width counts as 0.
    const int frame =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) : 0;
    const QFontMetrics metrics = box->fontMetrics();
    // Besides the frame on both sides, 4 pixels of width and 2 of height are kept free. A box 60
    // wide with a frame of 2 has 60 - 4 - 4 = 52 pixels for its text.
    return metrics.horizontalAdvance(box->text()) <= box->width() - 2 * frame - 4 &&
           metrics.height() <= box->height() - 2 * frame - 2;
}

// The tests press the window's own buttons and compare the boxes' text, so the number format is
// checked along with the value.
class CalculateTest : public WindowFixture {
    Q_OBJECT

    QStringList errorBoxes() const {
        // Searches the whole window and not just the expected box, so a mark on the wrong box, or
        // on a second one, shows up as well.
        QStringList boxes;
        for (const QLineEdit* box : window()->findChildren<QLineEdit*>()) {
            if (box->text() == QStringLiteral("error!"))
                boxes << box->objectName();
        }
        return boxes;
    }

private slots:
    // Each result is written "box=text". Command9 makes the lock time the given quantity and
    // Command6 the bandwidth; the two drawings say which one must be visible and which hidden.
    void designs_data() {
        QTest::addColumn<QString>("modeButton");
        QTest::addColumn<QString>("filterOrder");
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("hidden");
        // Text16 is the given lock time and has to come through unchanged, while the bandwidth in
        // Text11 is computed. The trailing point in "45." belongs to the expected text.
        QTest::newRow("second order, lock time given")
            << "Command9"
            << "2nd-Order Filter"
            << QStringList{"Text13=123.82", "Text11=35.604", "Text29=3.107",  "Text30=15.00",
                           "Text31=1.30",   "Text12=45.",    "Text16=0.13762"}
            << "Picture20"
            << "Picture4";
        // The other way round: Text11 keeps the given 32.65 and the lock time in Text16 is
        // computed.
        QTest::newRow("second order, bandwidth given")
            << "Command6"
            << "2nd-Order Filter"
            << QStringList{"Text13=113.546", "Text16=0.15", "Text29=3.695", "Text30=17.837",
                           "Text31=1.192",   "Text12=45.",  "Text11=32.65"}
            << "Picture20"
            << "Picture4";
        // The third order has its own part boxes, Text3 to Text7, on its own drawing. Text11,
        // Text12, Text13 and Text16 serve both orders.
        QTest::newRow("third order, lock time given")
            << "Command9"
            << "3rd-Order Filter" << QStringList{"Text13=123.82", "Text11=36.709", "Text3=2.077",
                                                 "Text4=19.31",   "Text5=1.085",   "Text6=2.171",
                                                 "Text7=0.938",   "Text12=42.2",   "Text16=0.13762"}
            << "Picture4"
            << "Picture20";
        QTest::newRow("third order, bandwidth given")
            << "Command6"
            << "3rd-Order Filter" << QStringList{"Text13=110.128", "Text16=0.155", "Text3=2.626",
                                                 "Text4=24.41",    "Text5=0.965",  "Text6=1.931",
                                                 "Text7=1.185",    "Text12=42.2",  "Text11=32.65"}
            << "Picture4"
            << "Picture20";
    }

    void designs() {
        QFETCH(QString, modeButton);
        QFETCH(QString, filterOrder);
        QFETCH(QStringList, results);
        QFETCH(QString, shown);
        QFETCH(QString, hidden);
        EDIT({"Combo1=" + filterOrder});
        // Set up before the clicks, so that an unexpected message box is recorded as a failure and
        // does not block the run.
        const ModalCatcher catcher;
        CLICK("Command8", modeButton, "Command1");
        QVERIFY(catcher.caught().isEmpty());

        for (const QString& result : results) {
            const QString name = result.section('=', 0, 0);
            // The name is put back in front of the text, so a failed comparison says which box was
            // wrong, as in "Text13=123.82".
            QCOMPARE(name + '=' + textOf(name), result);
            QVERIFY2(showsWholeText(find<QLineEdit>(name)), qPrintable(name));
        }
        QVERIFY(find<QWidget>(shown)->isVisible());
        QVERIFY(!find<QWidget>(hidden)->isVisible());

        // The design stage: plot buttons available, their frames grey but still hidden, and the
        // component-selection panel still out of sight.
        for (const char* button : {"Command2", "Command3", "Command4"})
            QVERIFY(find<QPushButton>(QString::fromLatin1(button))->isEnabled());
        for (const char* name : {"Picture28", "Picture29", "Picture30"}) {
            const auto* frame = find<Panel>(QString::fromLatin1(name));
            QCOMPARE(frame->backgroundColor(), kLightGrey);
            QVERIFY(!frame->isVisible());
        }
        QVERIFY(!find<QWidget>("Picture12")->isVisible());
    }

    void drawingFollowsEachCalculate() {
        CLICK("Command8", "Command9", "Command1");
        // Kept to show below that going to the third order and back gives the same C1, with
        // nothing carried over from the design in between.
        const QString secondOrderC1 = textOf("Text29");
        EDIT({"Combo1=3rd-Order Filter"});
        CLICK("Command1");
        QVERIFY(find<QWidget>("Picture4")->isVisible());
        QVERIFY(!find<QWidget>("Picture20")->isVisible());
        EDIT({"Combo1=2nd-Order Filter"});
        CLICK("Command1");
        QVERIFY(find<QWidget>("Picture20")->isVisible());
        QVERIFY(!find<QWidget>("Picture4")->isVisible());
        QCOMPARE(textOf("Text29"), secondOrderC1);
        QCOMPARE(textOf("Text3"), QStringLiteral("2.077")); // the hidden drawing keeps its values
    }

    void unknownFilterOrderChangesNoResult() {
        // The order box accepts typed text, so it can hold an order that is not in its list.
        EDIT({"Combo1=4th-Order Filter"});
        const ModalCatcher catcher;
        CLICK("Command8", "Command9", "Command1");
        QVERIFY(catcher.caught().isEmpty());
        // No design is made: the natural frequency stays empty and Text11 keeps 32.65, where a
        // second-order design would have written 35.604.
        QCOMPARE(textOf("Text13"), QString());
        QCOMPARE(textOf("Text11"), QStringLiteral("32.65"));
        QVERIFY(find<QWidget>("Picture20")->isVisible());
        // The input checks did pass, so the plot buttons become available even though no result
        // was written.
        QVERIFY(find<QPushButton>("Command2")->isEnabled());
    }

    void reportsInputErrors_data() {
        QTest::addColumn<QString>("modeButton");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("message");
        // Tells the two kinds of failure apart: false when one of the chained checks stops
        // Calculate, true when the chain has passed and only the given lock time or bandwidth is
        // refused.
        QTest::addColumn<bool>("plotsEnabled");
        QTest::addColumn<QString>("drawing");
        // In the check chain: nothing of the design stage is entered.
        QTest::newRow("damping factor empty")
            << "Command9" << QStringList{"Text15="} << "Text15"
            << "Define Damping Factor Value!" << false << "Picture20";
        // Refused although it is less than 1, so the check's limit lies at or below 0.995 and not
        // at 1 itself.
        QTest::newRow("damping factor 0.995")
            << "Command9" << QStringList{"Text15=0.995"} << "Text15"
            << "Damping Factor Must Be < 1" << false << "Picture20";
        // An empty box and a zero have different messages, so zero gets rows of its own.
        QTest::newRow("VCO gain zero")
            << "Command6" << QStringList{"Text10=0"} << "Text10"
            << "VCO Sensitivity Value, Kvco, Can Not Be 0" << false << "Picture20";
        // Every other box of the chain, so that each box's text reaches its own check.
        QTest::newRow("frequency error empty")
            << "Command9" << QStringList{"Text14="} << "Text14"
            << "Define The Frequency Error at Defined LockTime!" << false << "Picture20";
        QTest::newRow("charge-pump current empty")
            << "Command9" << QStringList{"Text1="} << "Text1"
            << "Define The Charge-Pump Current Value, Icp!" << false << "Picture20";
        QTest::newRow("VCO start empty")
            << "Command9" << QStringList{"Text8="} << "Text8"
            << "Define The VCO Start Frequency Value, Freq_start!" << false << "Picture20";
        QTest::newRow("VCO stop empty")
            << "Command6" << QStringList{"Text9="} << "Text9"
            << "Define The VCO Stop Frequency Value, Freq_stop!" << false << "Picture20";
        // The drawing is switched only after the chain has passed, so the second-order one stays
        // although the third order is chosen.
        QTest::newRow("chain fails with the third order chosen")
            << "Command9" << QStringList{"Combo1=3rd-Order Filter", "Text2="} << "Text2"
            << "Define The Reference Frequency Value, Fref!" << false << "Picture20";
        // At the given quantity: the chain has passed, so the plot buttons are available and the
        // drawing of the chosen order is already shown.
        QTest::newRow("lock time empty") << "Command9" << QStringList{"Text16="} << "Text16"
                                         << "Define The LockTime Value!" << true << "Picture20";
        QTest::newRow("bandwidth zero")
            << "Command6" << QStringList{"Text11=0"} << "Text11"
            << "Loop Bandwidth Value Can Not Be 0" << true << "Picture20";
        // Here the chain has passed, so the third-order drawing is already up when the missing
        // lock time is reported.
        QTest::newRow("third order, lock time empty")
            << "Command9" << QStringList{"Combo1=3rd-Order Filter", "Text16="} << "Text16"
            << "Define The LockTime Value!" << true << "Picture4";
    }

    void reportsInputErrors() {
        QFETCH(QString, modeButton);
        QFETCH(QStringList, edits);
        QFETCH(QString, box);
        QFETCH(QString, message);
        QFETCH(bool, plotsEnabled);
        QFETCH(QString, drawing);
        // The edits come before Command8, so they also have to survive that click for the expected
        // message to appear.
        EDIT(edits);
        FIND_CHILD(errorBox, QLineEdit, box);
        // Given the box to watch, the catcher notes its text while the message is up. That is how
        // the order of the two steps can be checked afterwards.
        const ModalCatcher catcher(errorBox);
        CLICK("Command8", modeButton, "Command1");

        // Calculate stops at the first problem, so one faulty input gives a single message.
        QCOMPARE(catcher.caught().size(), 1);
        const ModalCatcher::Caught& shown = catcher.caught().first();
        QCOMPARE(shown.text, message);
        QCOMPARE(shown.icon, QMessageBox::Warning);
        QCOMPARE(shown.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(shown.title, QStringLiteral("Marrowick"));
        QCOMPARE(shown.watchedText, QStringLiteral("error!")); // written before the message
        QCOMPARE(errorBoxes(), QStringList{box});

        // No result is written on an error. The four boxes cover both orders: natural frequency,
        // phase margin, and one part value from each drawing.
        for (const char* result : {"Text13", "Text12", "Text29", "Text3"})
            QCOMPARE(textOf(QString::fromLatin1(result)), QString());
        QCOMPARE(find<QPushButton>("Command2")->isEnabled(), plotsEnabled);
        QCOMPARE(find<QPushButton>("Command4")->isEnabled(), plotsEnabled);
        // Compared with the flag instead of only checked for grey, so the rows that fail in the
        // chain also prove that the frame has not been greyed.
        QCOMPARE(find<Panel>("Picture29")->backgroundColor() == kLightGrey, plotsEnabled);
        QVERIFY(find<QWidget>(drawing)->isVisible());
    }

    void reportsProblemWithoutBox() {
        // A detector type that matches no entry leaves the detector gain at zero, so the
        // second-order values cannot be formed: only a message, no box marked.
        EDIT({"Combo2=PFD"});
        const ModalCatcher catcher;
        CLICK("Command8", "Command9", "Command1");
        QCOMPARE(catcher.caught().size(), 1);
        QVERIFY(!catcher.caught().first().text.isEmpty());
        QCOMPARE(catcher.caught().first().icon, QMessageBox::Warning);
        QCOMPARE(catcher.caught().first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(catcher.caught().first().title, QStringLiteral("Marrowick"));
        // The problem lies in no single input box, so none may be marked.
        QCOMPARE(errorBoxes(), QStringList());
        // The typed text is left as it was, ready for the user to correct.
        QCOMPARE(textOf("Combo2"), QStringLiteral("PFD"));
    }

    void computedValueStaysWhenItsBoxBecomesTheInput() {
        CLICK("Command8", "Command9", "Command1");
        QCOMPARE(textOf("Text11"), QStringLiteral("35.604"));
        // Changing which quantity is given does not clear or recompute anything; the number
        // already in the box simply becomes the input.
        CLICK("Command6");
        QCOMPARE(textOf("Text11"), QStringLiteral("35.604"));
        CLICK("Command1");
        QCOMPARE(textOf("Text11"), QStringLiteral("35.604"));
        // The lock time is worked out from the bandwidth as shown, rounded to 35.604, so it does
        // not land on the original 0.13762 again.
        QVERIFY(textOf("Text16") != QStringLiteral("0.13762")); // now computed from 35.604
    }

    void resultBoxesCanBeCopiedNotEdited_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("natural frequency") << "Text13";
        QTest::newRow("phase margin") << "Text12";
        QTest::newRow("C1") << "Text29";
    }

    void resultBoxesCanBeCopiedNotEdited() {
        QFETCH(QString, name);
        CLICK("Command8", "Command9", "Command1");
        FIND_CHILD(box, QLineEdit, name);
        const QString result = box->text();
        QVERIFY(!result.isEmpty());
        // A digit, which a number box open to editing would take. The box has to ignore it.
        QTest::keyClicks(box, QStringLiteral("9"));
        QCOMPARE(box->text(), result);
        box->selectAll();
        // Selecting must still work, since copying depends on it.
        QCOMPARE(box->selectedText(), result);
    }

    void readingDoesNotFollowTheLocale() {
        // The default locale belongs to the whole process, and a failing QCOMPARE leaves the
        // function early. The guard restores it on every way out, so later tests do not run with
        // German numbers.
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        // German writes a decimal comma. Code that followed the locale would show "123,82" for
        // 123.82, or could not read "0.707".
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        CLICK("Command8", "Command9", "Command1");
        QCOMPARE(textOf("Text15"), QStringLiteral("0.707"));
        QCOMPARE(textOf("Text13"), QStringLiteral("123.82"));
        QCOMPARE(textOf("Text11"), QStringLiteral("35.604"));
        QCOMPARE(textOf("Text29"), QStringLiteral("3.107"));
    }
};

} // namespace

// The class sits in an unnamed namespace, so other files can only create it through this function.
// The caller owns the object, and QObject's virtual destructor makes deleting it through the base
// pointer correct.
std::unique_ptr<QObject> MakeCalculateTest() {
    return std::make_unique<CalculateTest>();
}

} // namespace marrowick::testing

#include "test_calculate.moc"

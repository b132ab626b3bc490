// The window's stages: what loading leaves, the agreement gate, the mode buttons, controls that
// ignore clicks while disabled, the keyboard's way through the window and the editable lists.
#include "app/panel.h"
#include "app_tests.h"
#include "test_colours.h"
#include "tests/support/modal_catcher.h"
#include "tests/support/window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

Q_DECLARE_METATYPE(marrowick::DesignMode)

namespace marrowick::testing {

namespace {

class StatesTest : public WindowFixture {
    Q_OBJECT

    /// Everything a click could change: enabled and shown states, every box's text, the mode.
    QString snapshot() const {
        QStringList parts;
        for (const char* name :
             {"Command1", "Command2", "Command3", "Command4", "Command6", "Command8", "Command9"}) {
            const auto* button = find<QPushButton>(QString::fromLatin1(name));
            parts << QStringLiteral("%1 enabled %2 shown %3")
                         .arg(QString::fromLatin1(name))
                         .arg(static_cast<int>(button->isEnabled()))
                         .arg(static_cast<int>(button->isVisible()));
        }
        for (const char* name : {"Picture26", "Picture31", "Picture34", "Picture20", "Picture4"})
            parts << QStringLiteral("%1 shown %2")
                         .arg(QString::fromLatin1(name))
                         .arg(static_cast<int>(
                             find<QWidget>(QString::fromLatin1(name))->isVisible()));
        for (const QLineEdit* box : window()->findChildren<QLineEdit*>())
            parts << box->objectName() + '=' + box->text();
        parts << QStringLiteral("mode %1").arg(int(window()->designMode()));
        return parts.join('\n');
    }

private slots:
    void loadedTexts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("filter order") << "Combo1"
                                      << "2nd-Order Filter";
        QTest::newRow("detector type") << "Combo2"
                                       << "PFD:  -2pi <-----> +2pi";
        QTest::newRow("charge-pump current") << "Text1"
                                             << "2500";
        QTest::newRow("reference frequency") << "Text2"
                                             << "1000";
        QTest::newRow("VCO start") << "Text8"
                                   << "2400";
        QTest::newRow("VCO stop") << "Text9"
                                  << "2500";
        QTest::newRow("VCO gain") << "Text10"
                                  << "115";
        QTest::newRow("bandwidth") << "Text11"
                                   << "32.65";
        QTest::newRow("frequency error") << "Text14"
                                         << "1000";
        QTest::newRow("damping factor") << "Text15"
                                        << "0.707";
        QTest::newRow("lock time") << "Text16"
                                   << "0.13762";
        QTest::newRow("time scale") << "Text19"
                                    << "0.5";
        for (const char* empty : {"Text12", "Text13", "Text29", "Text30", "Text31", "Text3",
                                  "Text4", "Text5", "Text6", "Text7"})
            QTest::newRow(qPrintable(QStringLiteral("%1 empty").arg(empty))) << empty << "";
    }

    void loadedTexts() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QCOMPARE(textOf(name), text);
    }

    void loadedStates_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("Calculate disabled") << "Command1" << true << false;
        QTest::newRow("Closed-Loop Gain disabled") << "Command2" << true << false;
        QTest::newRow("LockTime disabled") << "Command3" << true << false;
        QTest::newRow("Phase Margin disabled") << "Command4" << true << false;
        QTest::newRow("bandwidth mode disabled") << "Command6" << true << false;
        QTest::newRow("lock-time mode disabled") << "Command9" << true << false;
        QTest::newRow("Agree available") << "Command8" << true << true;
        QTest::newRow("Agree frame shown") << "Picture26" << true << true;
        QTest::newRow("second-order drawing shown") << "Picture20" << true << true;
        QTest::newRow("third-order drawing hidden") << "Picture4" << false << true;
        QTest::newRow("closed-loop pane shown") << "Picture19" << true << true;
        QTest::newRow("open-loop pane hidden") << "Picture24" << false << true;
        QTest::newRow("settling pane hidden") << "Picture25" << false << true;
        QTest::newRow("About panel hidden") << "Picture27" << false << true;
        QTest::newRow("frame 28 hidden") << "Picture28" << false << true;
        QTest::newRow("frame 29 hidden") << "Picture29" << false << true;
        QTest::newRow("frame 30 hidden") << "Picture30" << false << true;
        QTest::newRow("lock-time indicator hidden") << "Picture31" << false << true;
        QTest::newRow("bandwidth indicator hidden") << "Picture34" << false << true;
        QTest::newRow("busy square hidden") << "Picture36" << false << true;
        QTest::newRow("instructions shown") << "Picture35" << true << true;
        QTest::newRow("component panel hidden") << "Picture12" << false << true;
        for (int label = 81; label <= 89; ++label) {
            const QString name = QStringLiteral("Label%1").arg(label);
            QTest::newRow(qPrintable(name + " hidden")) << name << false << true;
        }
    }

    void loadedStates() {
        QFETCH(QString, name);
        QFETCH(bool, shown);
        QFETCH(bool, enabled);
        FIND_CHILD(widget, QWidget, name);
        QCOMPARE(widget->isVisible(), shown);
        QCOMPARE(widget->isEnabled(), enabled);
        QCOMPARE(window()->designMode(), DesignMode::Unset);
    }

    void agreeUnlocksTheModeButtons() {
        CLICK("Command8");
        FIND_CHILD(frame, Panel, "Picture26");
        QVERIFY(find<QPushButton>("Command6")->isEnabled());
        QVERIFY(find<QPushButton>("Command9")->isEnabled());
        QVERIFY(!find<QPushButton>("Command1")->isEnabled());
        QVERIFY(!find<QPushButton>("Command8")->isVisible());
        QVERIFY(!frame->isVisible());
        QCOMPARE(frame->backgroundColor(), kGreen);
        QVERIFY(!find<QWidget>("Picture31")->isVisible());
        QVERIFY(!find<QWidget>("Picture34")->isVisible());
        QCOMPARE(window()->designMode(), DesignMode::Unset);
    }

    void modeButtons_data() {
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<DesignMode>("mode");
        const auto band = DesignMode::FromBandwidth;
        const auto lock = DesignMode::FromLockTime;
        QTest::newRow("bandwidth") << QStringList{"Command6"} << band;
        QTest::newRow("lock time") << QStringList{"Command9"} << lock;
        QTest::newRow("bandwidth twice") << QStringList{"Command6", "Command6"} << band;
        QTest::newRow("lock time twice") << QStringList{"Command9", "Command9"} << lock;
        QTest::newRow("lock time, then bandwidth") << QStringList{"Command9", "Command6"} << band;
        QTest::newRow("bandwidth, then lock time") << QStringList{"Command6", "Command9"} << lock;
    }

    void modeButtons() {
        QFETCH(QStringList, presses);
        QFETCH(DesignMode, mode);
        CLICK("Command8");
        const QString textsBefore = textOf("Text11") + ' ' + textOf("Text16");
        QVERIFY(clickInOrder(presses).isEmpty());

        const bool bandwidthGiven = mode == DesignMode::FromBandwidth;
        QCOMPARE(window()->designMode(), mode);
        FIND_CHILD(bandwidth, QLineEdit, "Text11");
        FIND_CHILD(lockTime, QLineEdit, "Text16");
        FIND_CHILD(bandwidthUnit, QLabel, "Label54");
        FIND_CHILD(lockTimeUnit, QLabel, "Label57");
        const QColor given = kDarkRed;
        const QColor computed = kBlue;
        QCOMPARE(bandwidth->palette().color(QPalette::Text), bandwidthGiven ? given : computed);
        QCOMPARE(bandwidth->palette().color(QPalette::Base), bandwidthGiven ? kWhite : kLightGrey);
        QCOMPARE(bandwidthUnit->palette().color(QPalette::WindowText),
                 bandwidthGiven ? given : computed);
        QCOMPARE(lockTime->palette().color(QPalette::Text), bandwidthGiven ? computed : given);
        QCOMPARE(lockTime->palette().color(QPalette::Base), bandwidthGiven ? kLightGrey : kWhite);
        QCOMPARE(lockTimeUnit->palette().color(QPalette::WindowText),
                 bandwidthGiven ? computed : given);
        QCOMPARE(find<QWidget>("Picture34")->isVisible(), bandwidthGiven);
        QCOMPARE(find<QWidget>("Picture31")->isVisible(), !bandwidthGiven);
        QVERIFY(find<QPushButton>("Command1")->isEnabled());
        QVERIFY(!find<QPushButton>("Command2")->isEnabled());
        QCOMPARE(textOf("Text11") + ' ' + textOf("Text16"), textsBefore);
        // Both boxes stay editable: either one can become the given quantity again.
        QVERIFY(!bandwidth->isReadOnly());
        QVERIFY(!lockTime->isReadOnly());
    }

    void disabledButtonsIgnoreClicks_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("bySignal");
        QTest::newRow("Calculate at load") << QStringList{} << "Command1" << false;
        QTest::newRow("Calculate after Agree") << QStringList{"Command8"} << "Command1" << false;
        QTest::newRow("bandwidth mode at load") << QStringList{} << "Command6" << false;
        QTest::newRow("lock-time mode at load") << QStringList{} << "Command9" << false;
        // A click signal that reaches a disabled button's handler anyway is refused there.
        QTest::newRow("Calculate signalled at load") << QStringList{} << "Command1" << true;
        QTest::newRow("bandwidth mode signalled at load") << QStringList{} << "Command6" << true;
        QTest::newRow("lock-time mode signalled at load") << QStringList{} << "Command9" << true;
    }

    void disabledButtonsIgnoreClicks() {
        QFETCH(QStringList, before);
        QFETCH(QString, button);
        QFETCH(bool, bySignal);
        QVERIFY(clickInOrder(before).isEmpty());
        FIND_CHILD(target, QPushButton, button);
        QVERIFY(!target->isEnabled());
        const QString state = snapshot();
        const ModalCatcher catcher;
        if (bySignal)
            emit target->clicked();
        else
            QTest::mouseClick(target, Qt::LeftButton);
        QCOMPARE(snapshot(), state);
        QVERIFY(catcher.caught().isEmpty());
    }

    void disabledAgreeIsIgnored() {
        FIND_CHILD(agree, QPushButton, "Command8");
        agree->setEnabled(false);
        const QString state = snapshot();
        emit agree->clicked();
        QCOMPARE(snapshot(), state);
    }

    void tabOrder_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("order");
        const QStringList inputs{"Text1", "Text2", "Text8", "Text9", "Text10", "Text14", "Text15"};
        QTest::newRow("at load") << QStringList{}
                                 << inputs + QStringList{"Text11", "Text16",   "Combo2",
                                                         "Combo1", "Command8", "Text1"};
        QTest::newRow("mode chosen")
            << QStringList{"Command8", "Command9"}
            << inputs + QStringList{"Command6", "Text11", "Command9", "Text16",
                                    "Combo2",   "Combo1", "Command1", "Text1"};
        QTest::newRow("designed") << QStringList{"Command8", "Command9", "Command1"}
                                  << inputs + QStringList{"Command6", "Text11",   "Command9",
                                                          "Text16",   "Combo2",   "Combo1",
                                                          "Command1", "Command2", "Command3",
                                                          "Command4", "Text1"};
        QTest::newRow("settling on view")
            << QStringList{"Command8", "Command9", "Command1", "Command3"}
            << inputs + QStringList{"Command6", "Text11",   "Command9", "Text16",
                                    "Combo2",   "Combo1",   "Command1", "Command2",
                                    "Command3", "Command4", "Text19",   "Text1"};
    }

    void tabOrder() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, order);
        QVERIFY(clickInOrder(before).isEmpty());
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        FIND_CHILD(first, QWidget, order.first());
        first->setFocus(Qt::OtherFocusReason);

        // A list's focus goes to its line edit, which has no name of its own.
        const auto focusName = [] {
            const QWidget* focus = QApplication::focusWidget();
            if (!focus)
                return QStringLiteral("(nothing)");
            return focus->objectName().isEmpty() ? focus->parentWidget()->objectName()
                                                 : focus->objectName();
        };
        QStringList visited{focusName()};
        while (visited.size() < order.size()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << focusName();
        }
        QCOMPARE(visited, order);
    }

    // Every button takes the keyboard's focus and is pressed with the space bar; the menu
    // commands have their usual keys.
    void everythingWorksFromTheKeyboard() {
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        for (const QPushButton* button : window()->findChildren<QPushButton*>())
            QVERIFY2(button->focusPolicy() & Qt::TabFocus, qPrintable(button->objectName()));

        const auto press = [this](const QString& name) {
            auto* button = find<QPushButton>(name);
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, Qt::Key_Space);
        };
        press("Command8");
        QVERIFY(find<QWidget>("Command9")->isEnabled());
        press("Command9");
        QVERIFY(find<QWidget>("Command1")->isEnabled());
        press("Command1");
        QCOMPARE(textOf("Text13"), QStringLiteral("123.82"));
        press("Command4");
        QVERIFY(find<QWidget>("Picture24")->isVisible());

        QCOMPARE(find<QAction>("Print")->shortcut(), QKeySequence(QKeySequence::Print));
        QTest::keyClick(window(), Qt::Key_F1);
        QVERIFY(find<QWidget>("Picture27")->isVisible());
        press("Command7");
        QVERIFY(!find<QWidget>("Picture27")->isVisible());
    }

    void listKeepsTypedText_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::newRow("entry in other case") << "Combo1"
                                             << "3rd-order filter";
        QTest::newRow("no such entry") << "Combo1"
                                       << "4th-Order Filter";
        QTest::newRow("start of an entry") << "Combo2"
                                           << "PFD";
        QTest::newRow("entry with its blanks") << "Combo2"
                                               << "JK-FF:  -pi <------> +pi";
    }

    void listKeepsTypedText() {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        FIND_CHILD(list, QComboBox, name);
        const int entries = list->count();
        list->lineEdit()->selectAll();
        QTest::keyClicks(list->lineEdit(), typed);
        QTest::keyClick(list->lineEdit(), Qt::Key_Return);
        QCOMPARE(list->currentText(), typed);
        QCOMPARE(list->count(), entries);
    }
};

} // namespace

std::unique_ptr<QObject> MakeStatesTest() {
    return std::make_unique<StatesTest>();
}

} // namespace marrowick::testing

#include "test_states.moc"

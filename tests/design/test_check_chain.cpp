// The input checks: Calculate's order, messages, what is stored before a test, and the guards
// against values that leave the lock-time relation without a result; the settling plot's time
// scale.
#include "design/calculate.h"
#include "design/input_checks.h"
#include "design_tests.h"
#include "tests/support/design_fixture.h"

#include <QTest>

#include <cfloat>
#include <cmath>

using marrowick::DesignMode;
using marrowick::LoopDesign;
using namespace marrowick::testing;

namespace {

// Edits a default request, runs it through Calculate and compares the reported box, message and
// plot flag with the values left in the LoopDesign; the settling plot's time scale goes through
// CheckTimeScale instead. The _data slots fill tables that QTest feeds row by row to the slot of
// the same name. Refusal rows pin down the order of the checks, and pass rows pin down values that
// must be let through. The storing tests reuse one LoopDesign over several Calculate calls, so
// their expectations depend on the order of those calls.
class CheckChainTest : public QObject {
    Q_OBJECT

private slots:
    // Each row changes only the named boxes of the default request. The last column shows how far
    // the run got: false for a stop inside the chain, true for a stop at the given quantity or at
    // the guards behind it.
    void reportsFirstFailure_data() {
        // The mode travels as int, which a QTest column takes without registering a type, and is
        // cast back in the test.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("plotsEnabled");
        const int lock = int(DesignMode::FromLockTime);
        const int band = int(DesignMode::FromBandwidth);

        // The chain, in its order.
        QTest::newRow("damping empty") << lock << QStringList{"Text15="} << "Text15"
                                       << "Define Damping Factor Value!" << false;
        // Two faults but one report: Calculate stops at the first failing check, so the empty
        // Text14 goes unmentioned.
        QTest::newRow("damping and error both empty: damping first")
            << lock << QStringList{"Text15=", "Text14="} << "Text15"
            << "Define Damping Factor Value!" << false;
        QTest::newRow("damping zero") << lock << QStringList{"Text15=0"} << "Text15"
                                      << "Damping Factor Must Be > 0" << false;
        QTest::newRow("damping 0.0") << lock << QStringList{"Text15=0.0"} << "Text15"
                                     << "Damping Factor Must Be > 0" << false;
        QTest::newRow("damping negative") << lock << QStringList{"Text15=-0.5"} << "Text15"
                                          << "Damping Factor Must Be > 0" << false;
        // The text is not empty but holds no number, so it reads as 0 and gets the message of the
        // lower bound.
        QTest::newRow("damping error marker") << lock << QStringList{"Text15=error!"} << "Text15"
                                              << "Damping Factor Must Be > 0" << false;
        // The bound lies a little below 1: 0.991 is refused here, while passesLimitValues lets
        // 0.99 through.
        QTest::newRow("damping 0.991") << lock << QStringList{"Text15=0.991"} << "Text15"
                                       << "Damping Factor Must Be < 1" << false;
        QTest::newRow("damping 1") << lock << QStringList{"Text15=1"} << "Text15"
                                   << "Damping Factor Must Be < 1" << false;
        // 1e400 reads as infinity. Damping has an upper bound that catches it, so the message is
        // not the range message the other boxes give.
        QTest::newRow("damping huge") << lock << QStringList{"Text15=1e400"} << "Text15"
                                      << "Damping Factor Must Be < 1" << false;
        QTest::newRow("error empty") << lock << QStringList{"Text14="} << "Text14"
                                     << "Define The Frequency Error at Defined LockTime!" << false;
        // The chain refuses only zero here. A negative error gets past this check and is stopped
        // later, as the row with -1000 shows.
        QTest::newRow("error zero") << lock << QStringList{"Text14=0"} << "Text14"
                                    << "Frequency Error Value Should Not Be 0" << false;
        QTest::newRow("error too large") << lock << QStringList{"Text14=1e400"} << "Text14"
                                         << "Value Out Of Range!" << false;
        QTest::newRow("current empty") << lock << QStringList{"Text1="} << "Text1"
                                       << "Define The Charge-Pump Current Value, Icp!" << false;
        // Zero is judged by the number read, not by the text, so 0.0 and 000 fail alike.
        QTest::newRow("current 0.0") << lock << QStringList{"Text1=0.0"} << "Text1"
                                     << "Charge-Pump Current Value, Icp, Can Not Be 0" << false;
        QTest::newRow("current 000") << lock << QStringList{"Text1=000"} << "Text1"
                                     << "Charge-Pump Current Value, Icp, Can Not Be 0" << false;
        // Blanks make the text non-empty, so the message is the one for zero and not the one for
        // an undefined value.
        QTest::newRow("current only blanks")
            << lock << QStringList{"Text1=   "} << "Text1"
            << "Charge-Pump Current Value, Icp, Can Not Be 0" << false;
        QTest::newRow("reference empty") << lock << QStringList{"Text2="} << "Text2"
                                         << "Define The Reference Frequency Value, Fref!" << false;
        QTest::newRow("reference zero") << lock << QStringList{"Text2=0"} << "Text2"
                                        << "Reference Frequency Value, Fref, Can Not Be 0" << false;
        QTest::newRow("start empty")
            << lock << QStringList{"Text8="} << "Text8"
            << "Define The VCO Start Frequency Value, Freq_start!" << false;
        QTest::newRow("start zero") << lock << QStringList{"Text8=0"} << "Text8"
                                    << "Start Frequency Value, Freq_start, Can Not Be 0" << false;
        QTest::newRow("stop empty") << lock << QStringList{"Text9="} << "Text9"
                                    << "Define The VCO Stop Frequency Value, Freq_stop!" << false;
        QTest::newRow("stop zero") << lock << QStringList{"Text9=0"} << "Text9"
                                   << "Stop Frequency Value, Freq_stop, Can Not Be 0" << false;
        QTest::newRow("sensitivity empty") << lock << QStringList{"Text10="} << "Text10"
                                           << "Define The VCO Sensitivity, Kvco!" << false;
        QTest::newRow("sensitivity zero") << lock << QStringList{"Text10=0"} << "Text10"
                                          << "VCO Sensitivity Value, Kvco, Can Not Be 0" << false;
        // The range check covers both signs: -1e999 reads as minus infinity.
        QTest::newRow("sensitivity too large") << lock << QStringList{"Text10=-1e999"} << "Text10"
                                               << "Value Out Of Range!" << false;

        // The given quantity, checked after the plot buttons were enabled.
        QTest::newRow("lock time empty") << lock << QStringList{"Text16="} << "Text16"
                                         << "Define The LockTime Value!" << true;
        QTest::newRow("lock time zero") << lock << QStringList{"Text16=0"} << "Text16"
                                        << "LockTime Value Can Not Be 0" << true;
        QTest::newRow("lock time too large") << lock << QStringList{"Text16=1e400"} << "Text16"
                                             << "Value Out Of Range!" << true;
        // FromBandwidth makes Text11 the given quantity, where FromLockTime takes Text16, so these
        // rows need the other mode.
        QTest::newRow("bandwidth empty") << band << QStringList{"Text11="} << "Text11"
                                         << "Define The Loop BandWidth Value!" << true;
        // Letters get past the test for an empty box and then read as 0.
        QTest::newRow("bandwidth zero") << band << QStringList{"Text11=abc"} << "Text11"
                                        << "Loop Bandwidth Value Can Not Be 0" << true;
        // Choosing the third-order filter changes neither the check of the given quantity nor its
        // message.
        QTest::newRow("third order: lock time empty")
            << lock << QStringList{"Combo1=3rd-Order Filter", "Text16="} << "Text16"
            << "Define The LockTime Value!" << true;

        // No jump, or a negative frequency error, leaves the lock-time relation undefined.
        QTest::newRow("start equals stop") << lock << QStringList{"Text8=2500"} << "Text9"
                                           << "Freq_stop Must Differ From Freq_start!" << true;
        // The box at fault belongs to the chain, yet the plots are already enabled, because this
        // refusal comes from the later guard.
        QTest::newRow("negative frequency error") << band << QStringList{"Text14=-1000"} << "Text14"
                                                  << "Frequency Error Must Be > 0" << true;
        // Here the stop frequency is lowered to the default start of 2400. The report names Text9
        // whichever of the two boxes was edited.
        QTest::newRow("third order: start equals stop")
            << band << QStringList{"Combo1=3rd-Order Filter", "Text9=2400"} << "Text9"
            << "Freq_stop Must Differ From Freq_start!" << true;
        // Start and stop are both 2500 here as well, but the empty lock time is found first.
        QTest::newRow("given quantity checked before the jump")
            << lock << QStringList{"Text16=", "Text8=2500"} << "Text16"
            << "Define The LockTime Value!" << true;
    }
    void reportsFirstFailure() {
        QFETCH(int, mode);
        QFETCH(QStringList, edits);
        QFETCH(QString, box);
        QFETCH(QString, message);
        QFETCH(bool, plotsEnabled);

        // A new LoopDesign for every row keeps values stored by one row out of the next.
        marrowick::LoopDesign design;
        const auto outcome =
            marrowick::Calculate(WithEdits(DefaultRequest(DesignMode(mode)), edits), design);
        // QVERIFY leaves the test on failure, so the optional is dereferenced below only when it
        // holds a problem.
        QVERIFY(outcome.problem.has_value());
        QCOMPARE(QString::fromStdString(outcome.problem->box), box);
        QCOMPARE(QString::fromStdString(outcome.problem->message), message);
        QCOMPARE(outcome.plotsEnabled, plotsEnabled);
        // A refused request must not write any result box, even when the plots were already
        // enabled.
        QVERIFY(outcome.results.empty());
    }

    // Values near or beyond what one might expect to be refused, which Calculate must still
    // accept: the sign of the current and of the lock time is not checked.
    void passesLimitValues_data() {
        QTest::addColumn<QStringList>("edits");
        QTest::newRow("damping 0.99") << QStringList{"Text15=0.99"};
        QTest::newRow("negative current") << QStringList{"Text1=-2500"};
        QTest::newRow("negative lock time") << QStringList{"Text16=-0.13762"};
        // Only equal frequencies are refused; a start of 2600 above the stop of 2500 is a valid
        // jump downwards.
        QTest::newRow("start above stop") << QStringList{"Text8=2600"};
    }
    void passesLimitValues() {
        QFETCH(QStringList, edits);
        marrowick::LoopDesign design;
        const auto outcome = marrowick::Calculate(WithEdits(DefaultRequest(), edits), design);
        // The message is read only if a problem exists, since dereferencing an empty optional is
        // undefined.
        QVERIFY2(!outcome.problem, outcome.problem ? outcome.problem->message.c_str() : "");
        // A second-order design from lock time, the default request, fills six result boxes.
        QCOMPARE(outcome.results.size(), std::size_t(6));
    }

    void negativeFrequencyErrorPassesTheChain() {
        // The chain itself accepts it; only the guard before the lock-time relation refuses it.
        marrowick::LoopDesign design;
        const auto outcome =
            marrowick::Calculate(WithEdits(DefaultRequest(), {"Text14=-1000"}), design);
        QVERIFY(outcome.plotsEnabled);
        // The value is stored with its sign although the request is refused afterwards.
        QCOMPARE(design.FreqTolerance, -1000.0);
        QCOMPARE(outcome.problem->box, std::string("Text14"));
    }

    // Boxes hold the units of the window, the design holds scaled ones: 1000 in Text2 becomes 1e6,
    // 2400 in Text8 becomes 2.4e9, and the lock time is divided by 1000. Current and frequency
    // error are stored as typed.
    void storesScaledValuesBeforeTesting() {
        marrowick::LoopDesign design;
        marrowick::Calculate(DefaultRequest(), design);
        QCOMPARE(design.DampingFactor, 0.707);
        QCOMPARE(design.FreqTolerance, 1000.0);
        QCOMPARE(design.ChargePumpCurrent, 2500.0);
        QCOMPARE(design.RefFreq, 1e6);
        QCOMPARE(design.VcoStartFreq, 2.4e9);
        QCOMPARE(design.VcoStopFreq, 2.5e9);
        QCOMPARE(design.VcoGain, 1.15e8);
        QCOMPARE(design.LockTime, 0.13762 / 1000);

        // The failing box's own value is stored too, and nothing after it.
        marrowick::Calculate(WithEdits(DefaultRequest(), {"Text15=1", "Text14=5"}), design);
        // The refused damping of 1 has replaced 0.707, because the value is stored before it is
        // tested.
        QCOMPARE(design.DampingFactor, 1.0);
        // Still 1000 from the first call: the chain stopped at damping, so the 5 in Text14 was
        // never stored. This works only because both calls share one design.
        QCOMPARE(design.FreqTolerance, 1000.0);

        // The bandwidth is the given quantity only in this mode, so the default mode would not do
        // here.
        marrowick::Calculate(WithEdits(DefaultRequest(DesignMode::FromBandwidth), {"Text11=0"}),
                             design);
        QCOMPARE(design.Bandwidth3dB, 0.0);
    }

    // Calculate does not roll back. After a refusal the design can hold new inputs beside results
    // of an earlier run, and code that reads it must allow for that.
    void failureUndoesNothing() {
        marrowick::LoopDesign design;
        marrowick::Calculate(DefaultRequest(), design);
        // Kept from a successful run, to tell later whether the synthesis ran again.
        const double naturalFreq = design.NaturalFreq;
        const double c1 = design.SecondC1;

        // A later chain step fails: earlier steps have stored their new values.
        marrowick::Calculate(WithEdits(DefaultRequest(), {"Text2=500", "Text10="}), design);
        QCOMPARE(design.RefFreq, 5e5);
        // An empty box reads as 0, and that 0 overwrites the earlier gain before the empty text is
        // reported.
        QCOMPARE(design.VcoGain, 0.0);
        QCOMPARE(design.NaturalFreq, naturalFreq);

        // The given-quantity check fails: ratio and jump are new, the synthesis is not.
        marrowick::Calculate(WithEdits(DefaultRequest(), {"Text8=2300", "Text16=0"}), design);
        // The stop frequency over the reference: 2.5e9 / 1e6 = 2500.
        QCOMPARE(design.DivideRatio, 2500.0);
        // With the start at 2300 the jump is 2.5e9 - 2.3e9 = 2e8. The first run had 1e8, so this
        // value proves the step was recomputed before the lock time was refused.
        QCOMPARE(design.FreqStep, 2e8);
        QCOMPARE(design.LockTime, 0.0);
        QCOMPARE(design.NaturalFreq, naturalFreq);
        QCOMPARE(design.SecondC1, c1);
    }

    // An empty message stands for an accepted text. The stored column is checked for refused texts
    // too, since the scale is written before it is tested.
    void checksTheTimeScale_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<double>("stored");
        QTest::newRow("empty") << ""
                               << "Define The Time Scale Value!" << 0.0;
        QTest::newRow("zero") << "0"
                              << "Time Scale Must Be > 0" << 0.0;
        QTest::newRow("0.0") << "0.0"
                             << "Time Scale Must Be > 0" << 0.0;
        QTest::newRow("negative") << "-1"
                                  << "Time Scale Must Be > 0" << -1.0;
        QTest::newRow("letters") << "abc"
                                 << "Time Scale Must Be > 0" << 0.0;
        QTest::newRow("one blank") << " "
                                   << "Time Scale Must Be > 0" << 0.0;
        QTest::newRow("error marker") << "error!"
                                      << "Time Scale Must Be > 0" << 0.0;
        // The infinity is stored although it is refused, so a refused scale must not be used for
        // plotting.
        QTest::newRow("too large") << "1e400"
                                   << "Value Out Of Range!" << double(INFINITY);
        // Reading stops at the first letter, so a typed unit is ignored and does not scale the
        // value.
        QTest::newRow("unit typed after") << "2ms"
                                          << "" << 2.0;
        // The largest finite double is still in range; only a reading of infinity is refused.
        QTest::newRow("largest double") << "1.7976931348623157e308"
                                        << "" << DBL_MAX;
    }
    void checksTheTimeScale() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(double, stored);
        LoopDesign design;
        const auto problem = marrowick::CheckTimeScale(text.toStdString(), design);
        QCOMPARE(design.TimeScale, stored);
        // Checks both directions: a refusal must come with an expected message, and an accepted
        // text must give none.
        QCOMPARE(problem.has_value(), !message.isEmpty());
        if (problem) {
            QCOMPARE(problem->box, std::string("Text19"));
            QCOMPARE(QString::fromStdString(problem->message), message);
        }
    }
};

} // namespace

// The class sits in an unnamed namespace, so this function is the only way for other source files
// to create it.
std::unique_ptr<QObject> marrowick::testing::MakeCheckChainTest() {
    return std::make_unique<CheckChainTest>();
}

#include "test_check_chain.moc"

// The design file as functions: a design written by DesignFileText and opened by
// ParseSingleDesign is the same design, every input of it, and the same text again; the margin
// design keeps its keys; a file of the first version still opens; and a file the window cannot
// take is refused with the sentence that says why.
#include "document/design_file.h"
#include "document/design_file_writer.h"
#include "document_fixture.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>

/// Edits the default design into the one a row writes.
using InputEdit = std::function<void(marrowick::document::DesignInput&)>;
// Lets a std::function travel as the "edit" column of a QTest table, written by addColumn and read
// by QFETCH. The macro specialises a Qt template, so it has to stand at global scope, outside the
// namespaces below.
Q_DECLARE_METATYPE(InputEdit)

namespace marrowick::testing {

namespace {

using document::DesignInput;

/// The inputs in which two designs differ, named; empty where they are the same.
QStringList differences(const DesignInput& a, const DesignInput& b) {
    // Names are collected rather than stopping at the first mismatch, so a failed comparison with
    // an empty list prints each input that was lost. An input added to the design outside
    // kInputBoxes needs its own line here before the tests can name it.
    QStringList differ;
    const auto check = [&](bool same, const char* name) {
        if (!same)
            differ << QLatin1String(name);
    };
    check(a.name == b.name, "name");
    // The boxes are compared by their text, not by a parsed number, so "0.60" in place of "0.6"
    // would count as a difference. The loop follows the kInputBoxes table, and a box added there
    // is compared without a change here.
    for (const InputBox& box : kInputBoxes)
        if (document::InputText(a, box) != document::InputText(b, box))
            differ << document::QText(box.name);
    check(a.request.mode == b.request.mode, "mode");
    check(a.request.filterOrder == b.request.filterOrder, "filter order");
    check(a.request.detectorType == b.request.detectorType, "detector");
    // From here on numbers are compared with ==, not with the fuzzy comparison QCOMPARE uses for
    // doubles. A value that comes back from the file off by its last bit is reported as a
    // difference.
    const analysis::AnalysisInputs& x = a.analysis;
    const analysis::AnalysisInputs& y = b.analysis;
    check(x.series == y.series, "series");
    check(x.fit == y.fit, "fit");
    check(x.tolerances.capacitorPercent == y.tolerances.capacitorPercent, "C tolerance");
    check(x.tolerances.resistorPercent == y.tolerances.resistorPercent, "R tolerance");
    check(x.tolerances.vcoGainPercent == y.tolerances.vcoGainPercent, "Kvco tolerance");
    check(x.tolerances.pumpCurrentPercent == y.tolerances.pumpCurrentPercent, "Icp tolerance");
    check(x.monteCarloTrials == y.monteCarloTrials, "trials");
    check(x.seed == y.seed, "seed");
    check(x.marginThresholdDeg == y.marginThresholdDeg, "margin threshold");
    check(x.vcoGainAtStart == y.vcoGainAtStart, "Kvco at Freq_start");
    check(x.vcoGainAtStop == y.vcoGainAtStop, "Kvco at Freq_stop");
    check(x.noise == y.noise, "noise");
    check(x.simulation == y.simulation, "simulation options");
    check(x.requirements == y.requirements, "requirements");
    check(x.margin == y.margin, "margin design beside");
    check(a.simulate == b.simulate, "simulate");
    check(a.byMargin == b.byMargin, "design by margin");
    return differ;
}

// QTest runs each private slot as a test, and a slot with a partner named _data runs once for each
// row the partner adds. Q_OBJECT in a .cpp file needs the .moc include at the end of this file,
// after the class.
class DesignFileTest : public QObject {
    Q_OBJECT

private slots:
    // Each row is an edit, not a finished design: the test starts from the same default design and
    // applies the edit to it, so a row states just what it changes.
    // inputsCompareAsTheirTextDoes_data calls this function too, so a row added here is run by
    // both tests.
    void writtenAndOpenedIsTheSameDesign_data() {
        QTest::addColumn<InputEdit>("edit");
        QTest::newRow("the defaults, lock time given") << InputEdit([](DesignInput&) {});
        QTest::newRow("bandwidth given, 3rd order, EXOR, every box")
            << InputEdit([](DesignInput& d) {
                   d.request.mode = DesignMode::FromBandwidth;
                   d.request.bandwidth = "21.5";
                   d.request.filterOrder = "3rd-Order Filter";
                   d.request.detectorType = "EXOR: -pi/2 <--> +pi/2";
                   d.request.dampingFactor = "0.55";
                   d.request.freqTolerance = "250";
                   d.request.chargePump = "800";
                   d.request.refFreq = "200";
                   d.request.vcoStartFreq = "902";
                   d.request.vcoStopFreq = "928";
                   d.request.vcoGain = "18";
                   d.timeScale = "2";
               });
        // The name carries a quotation mark, a tab and a character outside ASCII, each of which
        // the file must escape or encode and give back. " 0.6 5" and "115MHz/V" are no plain
        // numbers: a writer that parsed the boxes and printed them again would lose the spaces or
        // the unit.
        QTest::newRow("JK flip-flop, a name to quote, box texts as typed")
            << InputEdit([](DesignInput& d) {
                   d.request.detectorType = "JK-FF:  -pi <------> +pi";
                   d.name = QStringLiteral("loop \"B\" \u00b5-wave\ttab");
                   d.request.dampingFactor = " 0.6 5";
                   d.request.vcoGain = "115MHz/V";
               });
        // 1234.5678901234567 has 17 significant digits, as many as a double may need to be read
        // back exactly. Written with 15, the resistor would return as a neighbouring value and the
        // list of differences would name "fit".
        QTest::newRow("a series and fitted parts") << InputEdit([](DesignInput& d) {
            d.analysis.series = ESeries::E96;
            d.analysis.fit = {{"C1", 2.2e-9}, {"R2", 1234.5678901234567}, {"R3", 4700}};
        });
        QTest::newRow("tolerances and their run") << InputEdit([](DesignInput& d) {
            d.analysis.tolerances = {2.5, 0.1, 7.75, 3};
            d.analysis.monteCarloTrials = 1234;
            // This is 9007199254740991, the top of the range in which a double holds every whole
            // number, so the seed survives even where a JSON number is read as a double. The cast
            // comes before the shift because 1 << 53 would overflow a 32-bit int.
            d.analysis.seed = (std::uint64_t(1) << 53) - 1;
        });
        // Kvco is kept in MHz/V: values whose Hz/V are no short decimal of them.
        QTest::newRow("margin threshold and the band ends' gains") << InputEdit([](DesignInput& d) {
            d.analysis.marginThresholdDeg = 47.3;
            d.analysis.vcoGainAtStart = 117.3e6 / 3;
            // This is 110.0000001 MHz/V in the file's unit. The scaling down on writing and up on
            // reading must end at the same double, since differences() allows no tolerance.
            d.analysis.vcoGainAtStop = 1.1e8 + 0.1;
        });
        QTest::newRow("every noise input") << InputEdit([](DesignInput& d) {
            analysis::NoiseInputs& n = d.analysis.noise;
            n.reference = {{10, -100}, {1e3, -150.25}};
            // An empty profile is a value of its own. It has to come back empty, and not be taken
            // for a missing key that brings the default profile back.
            n.vco.clear();
            n.referenceHz = 10e6 / 3;
            n.fomDbcHz = -221;
            n.fomFlickerDbcHz = -117.5;
            n.temperatureK = 330;
            n.leakageNa = 2.5;
            n.mismatchPercent = -4;
            n.resetPulseNs = 1.5;
            n.bandLowHz = 100;
            n.bandHighHz = 2e6;
        });
        // The values fill the limits by position, so they depend on the order in which the struct
        // declares its fields. The first, a third of 0.5 ms, has no finite decimal and needs all
        // its digits in the file.
        QTest::newRow("the engineer's limits, every one") << InputEdit([](DesignInput& d) {
            d.analysis.requirements = {0.5e-3 / 3, 42.5, 2.25, -71.5, 850};
        });
        // The limits not set here must come back as unset as they were: a writer that put a number
        // in their place would make the two sets of requirements differ.
        QTest::newRow("a limit or two") << InputEdit([](DesignInput& d) {
            d.analysis.requirements.lockTimeS = 2e-4;
            d.analysis.requirements.spurDbc = -80;
        });
        // The switch that asks for the simulation lives in the design, its options in the
        // analysis. Both are set here because the file has to bring back each of them.
        QTest::newRow("the simulation and its options") << InputEdit([](DesignInput& d) {
            d.simulate = true;
            analysis::SimulationOptions& o = d.analysis.simulation;
            o.idealPump = true;
            o.railsV = std::pair(0.5, 4.5);
            o.v0V = 1.25;
            o.vcoRangeHz = std::pair(2.3e9, 2.6e9);
        });
        // Not the default: written as null, and read back as none.
        QTest::newRow("the reference at the detector's frequency")
            << InputEdit([](DesignInput& d) { d.analysis.noise.referenceHz.reset(); });
        // A crossover whose kHz is no short decimal, an attenuation, locked parts, and a fourth
        // order's fitted parts.
        const analysis::MarginInputs margin{
            1234.5678901234567 / 3,          47.25, 1.0625, 0.55, 0.3125, 4, 12.5,
            {{"C1", 1.5e-9}, {"R3", 4700.5}}};
        // The margin inputs are captured by value because the edit is kept in the table and called
        // after this function has returned, when a reference to the local would dangle. The
        // formula design stays at 3rd order while the margin design beside it is of order 4, so
        // the two orders must not overwrite each other in the file.
        QTest::newRow("the margin design beside it") << InputEdit([margin](DesignInput& d) {
            d.request.filterOrder = "3rd-Order Filter";
            d.analysis.margin = margin;
            d.analysis.fit = {{"R4", 4700}, {"C4", 1.5e-11}};
        });
        // The same margin inputs now are the design itself instead of standing beside it. The file
        // must keep the two cases apart, since the values alone do not tell which one was meant.
        QTest::newRow("a design by margin") << InputEdit([margin](DesignInput& d) {
            d.request.filterOrder = "3rd-Order Filter";
            d.byMargin = margin;
            d.analysis.fit = {{"R4", 4700}, {"C4", 1.5e-11}};
        });
    }
    // Goes round the file once and checks it twice: by value through differences(), then by
    // writing the opened design again. InputOf gives a fresh default design for each row, so no
    // edit leaks into the next one.
    void writtenAndOpenedIsTheSameDesign() {
        QFETCH(InputEdit, edit);
        QString error;
        auto design = InputOf(kLockTime, {}, error);
        QVERIFY2(design, qPrintable(error));
        edit(*design);
        const QByteArray text = document::DesignFileText(*design);
        const auto opened = document::ParseSingleDesign(text, error);
        // The whole file text goes into the failure message, because the parser's sentence alone
        // does not show what the writer produced.
        QVERIFY2(opened, qPrintable(error + "\n" + QString::fromUtf8(text)));
        QCOMPARE(differences(*opened, *design), QStringList());
        // Byte equality of the second writing also catches what differences() does not list, and a
        // text that would change a little with each save.
        QCOMPARE(document::DesignFileText(*opened), text);
    }

    // The unsaved mark compares the inputs by value in place of writing the file: the two must
    // agree on every input, and ignore the options a file does not keep.
    void inputsCompareAsTheirTextDoes_data() {
        // Takes over the "edit" column and all rows of the round-trip test, so it has to come
        // before the rows added here: a row needs its column to exist.
        writtenAndOpenedIsTheSameDesign_data();
        // For this row and the next both sides of the comparison must be true: the option changes
        // in memory, yet the written text stays the same, so the window must not mark the design
        // as unsaved.
        QTest::newRow("the reverse jump, not kept in a file")
            << InputEdit([](DesignInput& d) { d.analysis.simulation.reverse = true; });
        QTest::newRow("the period limit, not kept in a file")
            << InputEdit([](DesignInput& d) { d.analysis.simulation.periodLimit = 5; });
        // Moves the last point's level by one step of a double towards zero, the smallest change
        // there is. If the comparison by value sees it, the written text has to show it too, which
        // takes enough digits in the writer.
        QTest::newRow("one point of a profile") << InputEdit([](DesignInput& d) {
            d.analysis.noise.vco.back().dbcHz =
                std::nextafter(d.analysis.noise.vco.back().dbcHz, 0);
        });
    }
    void inputsCompareAsTheirTextDoes() {
        QFETCH(InputEdit, edit);
        QString error;
        const auto plain = InputOf(kLockTime, {}, error);
        QVERIFY2(plain, qPrintable(error));
        DesignInput edited = *plain;
        edit(edited);
        // SameFileInputs sees the analysis alone, so the text it is measured against may differ in
        // the analysis alone. Comparing with the edited design itself would be wrong: in the row
        // that gives the bandwidth the request and so the text change, while the analysis stays
        // equal and SameFileInputs rightly says true.
        DesignInput plainWithInputs = *plain;
        plainWithInputs.analysis = edited.analysis;
        QCOMPARE(document::SameFileInputs(plain->analysis, edited.analysis),
                 document::DesignFileText(*plain) == document::DesignFileText(plainWithInputs));
        // Guards against a comparison that calls a set option or a filled list different from
        // itself, which would leave a design marked as unsaved for good.
        QVERIFY(document::SameFileInputs(edited.analysis, edited.analysis));
    }

    void writerKeepsTheMarginDesign_data() {
        QTest::addColumn<bool>("byMargin");
        QTest::newRow("beside the formula design") << false;
        QTest::newRow("the design by margin") << true;
    }
    // Looks at the keys of the written JSON, which the round trip cannot do: a writer and a parser
    // that agreed on a wrong key would still pass there.
    void writerKeepsTheMarginDesign() {
        QFETCH(bool, byMargin);
        QString error;
        auto design =
            document::ParseSingleDesign(R"({"lock-time-ms": "0.13762", "order": "3"})", error);
        QVERIFY2(design, qPrintable(error));
        // The margin design has order 4 while the file opened above says 3, so the checks below
        // can tell which of the two orders landed under which key. The last two members are left
        // empty.
        const analysis::MarginInputs margin{
            1234.5678901234567 / 3, 47.25, 1.0625, 0.55, 0.3125, 4, {}, {}};
        (byMargin ? design->byMargin : design->analysis.margin) = margin;
        const QJsonObject entry =
            QJsonDocument::fromJson(document::DesignFileText(*design)).object();
        QCOMPARE(entry["format-version"].toInt(), document::kDesignFormatVersion);
        QCOMPARE(entry["method"].toString(), byMargin ? "margin" : "formula");
        // Beside a formula design the margin's order goes under "margin-order" and "order" keeps
        // the formula's 3. When the margin design is the design itself, "order" is its own 4.
        QCOMPARE(entry[byMargin ? "order" : "margin-order"].toString(), QStringLiteral("4"));
        QCOMPARE(entry["order"].toString(), byMargin ? QStringLiteral("4") : QStringLiteral("3"));
        // The file holds kHz and the design Hz: about 411.52 Hz is written as about 0.41152.
        // QCOMPARE takes doubles as equal within a small relative error, so the multiplication by
        // 1e3 may round here.
        QCOMPARE(entry["crossover-khz"].toDouble() * 1e3, margin.crossoverHz);
    }

    // Opening is not enough, so the design is run as well: the fitted C1 and the series must reach
    // the report. No margin design may appear, neither in the inputs nor in the result, for a file
    // that says nothing of one.
    void versionOneFileStillOpens() {
        QString error;
        const auto design = document::ParseSingleDesign(R"({"format-version": 1,
            "lock-time-ms": "0.13762", "order": "3", "series": "E24", "fit": {"C1": 2.2e-09}})",
                                                        error);
        QVERIFY2(design, qPrintable(error));
        QVERIFY(!design->analysis.margin && !design->byMargin);
        const document::DesignReport report = document::RunDesign(*design);
        QVERIFY(report.analysis);
        QCOMPARE(report.fitted.parts.c1, 2.2e-9);
        QCOMPARE(report.series, std::optional(ESeries::E24));
        QVERIFY(!report.margin);
    }

    // Version 3 made the pump one and put the reference at 10 MHz; what an earlier file meant it
    // still means (design_file.h, pump_settings.h).
    void earlierFilesKeepTheirMeaning_data() {
        QTest::addColumn<QByteArray>("analysis"); // the entry's keys beside the lock time
        QTest::addColumn<double>("referenceHz");  // 0: at the detector's frequency
        QTest::addColumn<bool>("idealPump");
        QTest::addColumn<double>("leakageNa");
        QTest::addColumn<double>("mismatchPercent");
        QTest::addColumn<double>("resetNs");
        // The expected values are read from a default-constructed pump, so the rows that mean
        // "left at the default" follow a change of the defaults.
        const analysis::NoiseInputs pump; // 1 nA, 2 %, 3 ns
        const double l = pump.leakageNa, m = pump.mismatchPercent, r = pump.resetPulseNs;
        // In a file before version 3 a missing reference_hz means the detector's own frequency,
        // and the design then holds no reference at all. The table writes that as 0, and the test
        // turns an empty optional into 0 to match.
        QTest::newRow("version 2 without reference_hz: at the detector")
            << QByteArray(R"("format-version": 2)") << 0.0 << false << l << m << r;
        QTest::newRow("no version: read as an earlier one")
            << QByteArray() << 0.0 << false << l << m << r;
        QTest::newRow("version 2 with reference_hz: kept")
            << QByteArray(R"("format-version": 2, "noise": {"reference_hz": "20M"})") << 20e6
            << false << l << m << r;
        // Zeros in an early simulation group made the simulated pump ideal. That is carried over
        // as the idealPump switch, while the noise inputs keep their default leakage, mismatch and
        // reset pulse.
        QTest::newRow("version 2, the simulation's pump all zero: ideal")
            << QByteArray(R"("format-version": 2, "simulation": {"leakage_na": 0,
                             "mismatch_percent": 0, "reset_delay_ns": 0})")
            << 0.0 << true << l << m << r;
        // A pump value that an early simulation group leaves out counts as 0, so a group with
        // rails alone reads like the row of zeros above.
        QTest::newRow("version 2, a simulation group without pump values: ideal")
            << QByteArray(R"("format-version": 2, "simulation": {"rails_v": [0, 5]})") << 0.0
            << true << l << m << r;
        // With no noise pump given, the simulation's becomes the one pump. Its missing mismatch is
        // the early group's 0, not the default of 2 %.
        QTest::newRow("version 2, the simulation's pump alone: it is the pump")
            << QByteArray(R"("format-version": 2, "simulation": {"leakage_na": 5,
                             "reset_delay_ns": 2})")
            << 0.0 << false << 5.0 << 0.0 << 2.0;
        // The noise's pump wins as a whole and is not filled up from the other: the leakage is 3,
        // not 5, and the mismatch is the noise's default, not the 4 given for the simulation.
        QTest::newRow("both pumps given and differing: the noise's")
            << QByteArray(R"("format-version": 2, "noise": {"leakage_na": 3},
                             "simulation": {"leakage_na": 5, "mismatch_percent": 4})")
            << 0.0 << false << 3.0 << m << r;
        // The same simulation group as in the version 2 row above, but from version 3 on a missing
        // pump value means the default pump, so the simulation is not ideal.
        QTest::newRow("version 3 without reference_hz: 10 MHz")
            << QByteArray(R"("format-version": 3, "simulation": {"rails_v": [0, 5]})") << 10e6
            << false << l << m << r;
        // From version 3 on null and a missing key differ: null asks for the detector's frequency,
        // a missing key for 10 MHz.
        QTest::newRow("version 3, reference_hz null: at the detector")
            << QByteArray(R"("format-version": 3, "noise": {"reference_hz": null})") << 0.0 << false
            << l << m << r;
    }
    void earlierFilesKeepTheirMeaning() {
        QFETCH(QByteArray, analysis);
        QFETCH(double, referenceHz);
        QFETCH(bool, idealPump);
        QFETCH(double, leakageNa);
        QFETCH(double, mismatchPercent);
        QFETCH(double, resetNs);
        QString error;
        // The row's keys are joined behind the lock time, as in {"lock-time-ms": "0.13762",
        // "format-version": 2}. The comma is added only when there are keys, since a trailing one
        // would not be JSON.
        const QByteArray text = R"({"lock-time-ms": "0.13762")" +
                                (analysis.isEmpty() ? QByteArray() : ", " + analysis) + "}";
        const auto design = document::ParseSingleDesign(text, error);
        QVERIFY2(design, qPrintable(error));
        const analysis::NoiseInputs& noise = design->analysis.noise;
        QCOMPARE(noise.referenceHz.value_or(0), referenceHz);
        // The options are taken through SimulationOf, not from design->analysis.simulation,
        // because the checks below are about the pump the run is given once the noise's pump has
        // been applied.
        const analysis::SimulationOptions run = analysis::SimulationOf(design->analysis);
        QCOMPARE(run.idealPump, idealPump);
        QCOMPARE(noise.leakageNa, leakageNa);
        QCOMPARE(noise.mismatchPercent, mismatchPercent);
        QCOMPARE(noise.resetPulseNs, resetNs);
        // The simulation runs with the very pump the spurs see.
        QCOMPARE(run.leakageNa, leakageNa);
        QCOMPARE(run.mismatchPercent, mismatchPercent);
        QCOMPARE(run.resetDelayNs, resetNs);
        // Written again, it is a file of this version that opens as the same design.
        const auto again = document::ParseSingleDesign(document::DesignFileText(*design), error);
        QVERIFY2(again, qPrintable(error));
        // The rewritten file is read by the rules of the current version, so an old meaning has to
        // be spelled out in it. A reference at the detector's frequency, were it just left out
        // again, would come back as 10 MHz.
        QCOMPARE(differences(*again, *design), QStringList());
    }

    // A file that names no generator was written when every board was mt19937_64's; a new
    // design draws with xoshiro256, and every file written names its generator.
    void generatorOfAFile_data() {
        QTest::addColumn<QByteArray>("monteCarlo"); // the entry's "monte_carlo", or none
        QTest::addColumn<int>("generator");
        // The generators travel as plain ints, which QTest columns can hold without the enum being
        // declared as a metatype.
        const int twister = int(analysis::TrialGenerator::MersenneTwister64);
        const int xoshiro = int(analysis::TrialGenerator::Xoshiro256);
        QTest::newRow("no monte_carlo") << QByteArray() << twister;
        QTest::newRow("monte_carlo without it") << QByteArray(R"({"trials": 30})") << twister;
        QTest::newRow("xoshiro256") << QByteArray(R"({"generator": "xoshiro256"})") << xoshiro;
        QTest::newRow("mt19937_64") << QByteArray(R"({"generator": "mt19937_64"})") << twister;
    }
    void generatorOfAFile() {
        QFETCH(QByteArray, monteCarlo);
        QFETCH(int, generator);
        QString error;
        const QByteArray text =
            R"({"lock-time-ms": "0.13762")" +
            (monteCarlo.isEmpty() ? QByteArray() : R"(, "monte_carlo": )" + monteCarlo) + "}";
        const auto design = document::ParseSingleDesign(text, error);
        QVERIFY2(design, qPrintable(error));
        QCOMPARE(int(design->analysis.generator), generator);
        const QJsonObject written =
            QJsonDocument::fromJson(document::DesignFileText(*design)).object();
        // The name is looked up in the written JSON, so this also covers the rows whose input
        // named no generator. fromLatin1 reads up to the terminating zero, so the name has to end
        // in one.
        QCOMPARE(written["monte_carlo"].toObject()["generator"].toString(),
                 QString::fromLatin1(analysis::GeneratorName(design->analysis.generator).data()));
        // The default of new inputs differs on purpose from what a file without the key gives. If
        // the parser simply kept the default, the first two rows would fail.
        QCOMPARE(int(analysis::AnalysisInputs{}.generator),
                 int(analysis::TrialGenerator::Xoshiro256));
    }

    // Each row pairs a file with the start of the sentence the user must read. The texts are
    // spelled out here, so changing the wording, a limit or a list of accepted names means
    // changing the row with it.
    void refusedWithItsReason_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        // The text is 16 characters long, from the brace to the comma after 0.7, so offset 16 is
        // its very end: the parser ran out of text inside the object.
        QTest::newRow("damaged") << QByteArray(R"({"damping": 0.7,)")
                                 << "not JSON (unterminated object at offset 16)";
        // 4 is one above the newest version this program reads. When the format version is raised,
        // both the 4 in the file and the numbers in the sentence have to move with it.
        QTest::newRow("a newer version")
            << QByteArray(R"({"format-version": 4, "lock-time-ms": 0.2})")
            << "it was written by a newer Marrowick (format version 4; this one reads versions "
               "up to 3)";
        QTest::newRow("a version that is no whole number")
            << QByteArray(R"({"format-version": 1.5, "lock-time-ms": 0.2})")
            << "\"format-version\" must be a whole number from 1";
        QTest::newRow("an unknown key") << QByteArray(R"({"title": "Board 7", "layers": 4})")
                                        << "unknown design value \"layers\"";
        QTest::newRow("a series out of range")
            << QByteArray(R"({"lock-time-ms": "0.2", "series": "E7"})")
            << "\"series\" takes exact, E6, E12, E24, E48, E96 or E192, not \"E7\"";
        QTest::newRow("a tolerance out of range")
            << QByteArray(R"({"lock-time-ms": 0.1, "tolerances": {"c_percent": -2}})")
            << "\"tolerances\": \"c_percent\" takes a tolerance in percent, 0 to 100, not \"-2\"";
        QTest::newRow("too many trials")
            << QByteArray(R"({"lock-time-ms": 0.1, "monte_carlo": {"trials": 1000001}})")
            << "\"monte_carlo\": \"trials\" takes a whole number of trials, 0 to 1000000";
        // Here the bound itself is refused: the mismatch must lie strictly between -100 and 100,
        // whereas a tolerance may be 100 %.
        QTest::newRow("a noise mismatch of 100 %")
            << QByteArray(R"({"lock-time-ms": 0.1, "noise": {"mismatch_percent": 100}})")
            << "\"noise\": \"mismatch_percent\" cannot be \"100\": The up/down mismatch must lie "
               "between -100 % and 100 %.";
        QTest::newRow("a lock-time limit of 0")
            << QByteArray(R"({"lock-time-ms": 0.1, "requirements": {"lock_time_s": 0}})")
            << "\"requirements\": \"lock_time_s\" takes a lock time above 0, not \"0\"";
        QTest::newRow("an unknown limit")
            << QByteArray(R"({"lock-time-ms": 0.1, "requirements": {"settling_s": 1}})")
            << "unknown value \"settling_s\" in \"requirements\" (it takes lock_time_s, "
               "phase_margin_deg, peaking_db, spur_dbc, jitter_fs)";
        QTest::newRow("a box given a list")
            << QByteArray(R"({"damping": [0.7]})") << "\"damping\" must be a number or a text";
        QTest::newRow("both the lock time and the bandwidth")
            << QByteArray(R"({"lock-time-ms": 0.1, "bandwidth-khz": 30})")
            << "give either the lock time (lock-time-ms) or the bandwidth (bandwidth-khz), not "
               "both";
        QTest::newRow("order 4 by formula")
            << QByteArray(R"({"order": "4", "lock-time-ms": 0.2})")
            << "order 4 is the margin design's alone: give method margin";
        QTest::newRow("two designs")
            << QByteArray(R"([{"lock-time-ms": "0.2"}, {"lock-time-ms": "0.3"}])")
            << "it lists 2 designs; the window opens a file of one";
        QTest::newRow("no design") << QByteArray("[]") << "the file lists no design";
        QTest::newRow("a design that is no object")
            << QByteArray("[5]") << "a design must be an object of names and values";
    }
    void refusedWithItsReason() {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        QString told;
        const auto design = document::ParseSingleDesign(text, told);
        QVERIFY(!design);
        // Only the start is compared, so a message may go on with more detail. The message that
        // did come is printed on failure, since the check itself would only say false.
        QVERIFY2(told.startsWith(error), qPrintable(told));
    }

    // A list read from a file an entry at a time is the list parsed whole: the same entries,
    // the same designs and the same faults, whatever the check between them takes or refuses.
    void readFromAFileAsParsedWhole_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("a list") << QByteArray(
            "[{\"lock-time-ms\": 0.1, \"order\": 3}, {\"bandwidth-khz\": \"30\", \"detector\": "
            "\"exor\"}]");
        QTest::newRow("whitespace everywhere")
            << QByteArray("\r\n\t[ {\"lock-time-ms\" : 0.1 } ,\n\t{\"damping\":0.5,"
                          "\"lock-time-ms\":2e-1} ]\n\n");
        QTest::newRow("brackets and escapes in names")
            << QByteArray("[{\"lock-time-ms\": 0.1, \"name\": \"a\\\"]}\\\\ \\u005d [\\u00e9\"},"
                          " {\"bandwidth-khz\": 30, \"name\": \"[{,\\u20ac\"}]");
        QTest::newRow("an entry that is no object") << QByteArray("[{\"lock-time-ms\": 0.1}, 5]");
        QTest::newRow("a nested list") << QByteArray("[[{\"lock-time-ms\": 0.1}]]");
        QTest::newRow("an unknown key") << QByteArray("[{\"lock-time-ms\": 0.1}, {\"lt\": 1}]");
        QTest::newRow("an empty list") << QByteArray(" [ ] ");
        QTest::newRow("one design") << QByteArray("{\"lock-time-ms\": 0.1}");
        QTest::newRow("a byte-order mark") << QByteArray("\xef\xbb\xbf[{\"lock-time-ms\": 0.1}]");
        // The first entry is well-formed JSON with an unknown key and the third is cut off. The
        // damage concerns the whole list and the key just one entry, so both ways of reading must
        // agree on which of them is reported.
        QTest::newRow("damaged after a bad entry")
            << QByteArray("[{\"lt\": 1}, {\"lock-time-ms\": 0.1}, {]");
        QTest::newRow("a trailing comma") << QByteArray("[{\"lock-time-ms\": 0.1},]");
        QTest::newRow("text after the list") << QByteArray("[{\"lock-time-ms\": 0.1}] x");
        QTest::newRow("no valid UTF-8")
            << QByteArray("[{\"lock-time-ms\": 0.1, \"name\": \"\xff\"}]");
        QTest::newRow("a lone surrogate")
            << QByteArray("[{\"lock-time-ms\": 0.1, \"name\": \"\\ud800\"}]");
        QTest::newRow("a number beyond a double") << QByteArray("[{\"lock-time-ms\": 1e999}]");
        QTest::newRow("a leading zero") << QByteArray("[{\"lock-time-ms\": 00.1}]");
        QTest::newRow("nested too deep") << QByteArray(2000, '[') + QByteArray(2000, ']');
        // The reader's buffer is 4 MiB: an entry crosses its end, and one is longer than it.
        QTest::newRow("entries across the reader's buffer")
            << "[{\"lock-time-ms\": 0.1}" + QByteArray(4 << 20, ' ') + ", {\"name\": \"" +
                   QByteArray(5 << 20, 'n') + "\", \"bandwidth-khz\": 30}, 7]";
    }
    // ParseDesignList on the text in memory is the yardstick, and no expected result stands in the
    // table. A new row therefore needs only its text, whether it is valid or not.
    void readFromAFileAsParsedWhole() {
        QFETCH(QByteArray, text);
        QTemporaryDir dir;
        const QString path = dir.filePath("designs.json");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(text), text.size());
        // Closing flushes QFile's buffer. Without it ReadDesignList could open a file that is
        // still short or empty.
        file.close();
        QString wholeError;
        const auto whole = document::ParseDesignList(text, wholeError);
        QString readError;
        const auto read = document::ReadDesignList(path, readError);
        QCOMPARE(bool(read), bool(whole));
        if (!whole) {
            // Reading from a file puts the path before the same sentence. After a refusal there
            // are no entries to compare, so the test ends here.
            QCOMPARE(readError, path + ": " + wholeError);
            return;
        }
        QCOMPARE(read->size(), whole->size());
        // The entries are fetched in two ways, by index with entry(i) and in order with this
        // reader, and both must give what the whole parse gives. next() moves on by one entry, so
        // it is called exactly once in each turn to stay in step with i.
        auto entries = read->reader();
        for (qsizetype i = 0; i < whole->size(); ++i) {
            QCOMPARE(read->entry(i), whole->entry(i));
            QString wholeFault;
            const auto wholeDesign = whole->at(i, wholeFault);
            QString readFault;
            const auto readDesign = document::DesignOfEntry(entries.next(), i, readFault);
            QCOMPARE(bool(readDesign), bool(wholeDesign));
            QCOMPARE(readFault, wholeFault);
            if (wholeDesign)
                QCOMPARE(document::DesignFileText(*readDesign),
                         document::DesignFileText(*wholeDesign));
        }
        // Past the last entry the reader hands out an empty one, which is how a caller knows that
        // the list has ended.
        const document::DesignEntry end = entries.next();
        QVERIFY(end.text.isEmpty() && end.value.isNull());
    }

    void aFileChangedAfterItsCheckIsNotReadOn_data() {
        QTest::addColumn<QByteArray>("rewritten");
        const QByteArray entry = "{\"lock-time-ms\": 0.1}";
        QTest::newRow("cut short") << QByteArray("[" + entry + ", " + entry);
        QTest::newRow("emptied") << QByteArray();
        // 0.3 in place of 0.2 keeps the text at 69 bytes, so the size gives nothing away and the
        // time of the change has to.
        QTest::newRow("the same length, other designs")
            << QByteArray("[" + entry + ", " + entry + ", {\"lock-time-ms\": 0.3}]");
        QTest::newRow("longer") << QByteArray("[" + entry + ", " + entry + ", " + entry + "]");
    }
    void aFileChangedAfterItsCheckIsNotReadOn() {
        QFETCH(QByteArray, rewritten);
        QTemporaryDir dir;
        const QString path = dir.filePath("designs.json");
        const QByteArray entry = "{\"lock-time-ms\": 0.1}";
        // Used for the first file and for its replacement. The QFile is local, so it is closed and
        // its data flushed when the lambda returns, before anything reads the path.
        const auto write = [&](const QByteArray& text) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(file.write(text), text.size());
        };
        write("[" + entry + ", " + entry + ", {\"lock-time-ms\": 0.2}]");
        QString error;
        const auto list = document::ReadDesignList(path, error);
        QVERIFY2(list, qPrintable(error));
        QCOMPARE(list->size(), 3);
        auto entries = list->reader(); // made before the change, reading after it
        write(rewritten);
        // Another process's rewrite within the same clock tick is told by its time all the same.
        QFile touched(path);
        // Opened for reading and writing because setFileTime needs an open file, and write access
        // alone would truncate what was just written.
        QVERIFY(touched.open(QIODevice::ReadWrite));
        QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(5),
                                    QFileDevice::FileModificationTime));
        touched.close();
        const QString changed = path + ": the file changed while it was read";
        QString fault;
        // Some rows leave the first entry as it was, and it is refused all the same: the check is
        // on the file as a whole, not on the bytes of the entry asked for.
        QVERIFY(!list->at(0, fault));
        QCOMPARE(fault, changed);
        const document::DesignEntry next = entries.next();
        QVERIFY(next.text.isEmpty() && next.value.isNull());
        // The changed file also gives an empty entry, the same as the end of the list does. A
        // caller has to ask error() after the last entry to tell a finished list from one broken
        // off.
        QCOMPARE(entries.error(), changed);
    }
};

} // namespace

// The class is hidden in the unnamed namespace, so this function is the only way for main.cpp to
// create the test. main.cpp declares it by hand, and the signature has to match there.
std::unique_ptr<QObject> MakeDesignFileTest() {
    return std::make_unique<DesignFileTest>();
}

} // namespace marrowick::testing

#include "test_design_file.moc"

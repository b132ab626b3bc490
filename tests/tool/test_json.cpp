// The tool's JSON writer called in this process: each object holds the report's own figures under
// its keys, null for a figure that is not there, and a part only where the report has it (the
// sampled loop for the phase-frequency detector, the tolerance run, the simulation, the margin
// design), so a reader of the JSON sees what the document worked out.
#include "tool/json_text.h"
#include "tool/report_output.h"
#include "tool_run.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <limits>

namespace marrowick::testing {

namespace {

using document::DesignReport;

/// A figure that may be missing, as the JSON must hold it: its value, or null.
QJsonValue expected(const std::optional<double>& value) {
    // An empty optional and an infinite or NaN value both become null, as JSON has no number for
    // them. Null is not the Undefined that QJsonObject gives for an absent key, so comparing with
    // this also fails where the key was left out.
    return value && std::isfinite(*value) ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

/// What differs between a loop's figures and its JSON object; empty where nothing does.
QString loopDifference(const QJsonObject& json, const std::optional<LoopAnalysis>& loop,
                       const analysis::LoopFigures& figures, bool pfd) {
    // Returns at the first difference, so the text names one part at a time. QJsonValue compares
    // numbers exactly, which holds here only if the writer gives enough digits for each double to
    // read back unchanged.
    if (loop) {
        if (json["crossover_hz"] != QJsonValue(loop->crossoverHz) ||
            json["phase_margin_deg"] != QJsonValue(loop->phaseMarginDeg) ||
            json["bandwidth_3db_hz"] != QJsonValue(loop->bandwidth3dBHz) ||
            json["peaking_db"] != QJsonValue(loop->peakingDb))
            return QStringLiteral("the frequency figures");
    } else if (json.contains("crossover_hz")) {
        // A loop without an analysis must leave the key out altogether; a null there counts as a
        // difference too.
        return QStringLiteral("a crossover the loop has not");
    }
    // Unlike the crossover, the lock time's key must be there for every loop, holding null where
    // there is no figure.
    if (!json.contains("lock_time_s") || json["lock_time_s"] != expected(figures.lockTimeS))
        return QStringLiteral("the lock time");
    // The detector alone decides whether the key is there: a phase-frequency detector's loop needs
    // it even when no sampled figures were worked out.
    if (json.contains("sampled") != pfd)
        return QStringLiteral("whether the sampled loop is there");
    // The contents are compared only where the report has sampled figures, since the pointer-like
    // access to them needs a value.
    if (pfd && figures.sampled &&
        (json["sampled"]["stable"] != QJsonValue(figures.sampled->stable) ||
         json["sampled"]["phase_margin_deg"] != expected(figures.sampled->phaseMarginDeg)))
        return QStringLiteral("the sampled loop");
    return {};
}

// No percentiles give an empty array, which is also what toArray() makes of a null or absent
// value, so the callers' comparison accepts either form in the JSON.
QJsonArray percentilesOf(const analysis::Percentiles& p) {
    return p ? QJsonArray{(*p)[0], (*p)[1], (*p)[2]} : QJsonArray();
}

// The first three tests hold the writer against Qt's own output byte by byte. The last two build a
// report from command-line arguments in this process, format it, parse the text again and compare
// it with the report, so they depend on keys and values but not on layout.
class ToolJsonTest : public QObject {
    Q_OBJECT

private slots:
    // The direct writer against QJsonDocument, whose bytes the tool's JSON has always been: each
    // number and string as it writes it, and a nested object's members in its order.
    void numbersAreWrittenAsQJsonDocumentWritesThem_data() {
        // The expected text is written out in each row and checked against Qt as well as the
        // writer, so a Qt that formats differently shows up as such.
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("whole") << 42.0 << QByteArray("42");
        // The sign of a zero is dropped, as it is when the value is written as a whole number.
        QTest::newRow("negative zero") << -0.0 << QByteArray("0");
        // 2^53 is 9007199254740992: up to there the whole number is written out, though the
        // exponent form could be no longer. The next row, just above it, takes the exponent form.
        QTest::newRow("2^53 whole") << 9007199254740992.0 << QByteArray("9007199254740992");
        QTest::newRow("whole above 2^53") << 9.1e15 << QByteArray("9.1e+15");
        // Above 2^53 the shorter form is expected: plain takes 18 characters here, while
        // 1.2345678901234568e+17 takes 22.
        QTest::newRow("plain is shorter")
            << 123456789012345680.0 << QByteArray("123456789012345680");
        // Here the exponent form wins, with 5 characters against the 17 of the plain number.
        QTest::newRow("exponent is shorter") << 1e16 << QByteArray("1e+16");
        // 0.001 and 1e-03 both take 5 characters, and the plain form is kept. One place further,
        // 0.0001 takes 6 against the 5 of 1e-04, so the next row changes form.
        QTest::newRow("tie is plain") << 0.001 << QByteArray("0.001");
        QTest::newRow("small") << 1e-4 << QByteArray("1e-04");
        // The exponent has at least two digits, as in 1e-04, and grows to three where it needs
        // them.
        QTest::newRow("three-digit exponent") << -1.5e-300 << QByteArray("-1.5e-300");
        // The sum is not the double nearest to 0.3, so 17 significant digits are needed to read
        // the same value back.
        QTest::newRow("shortest digits") << 0.1 + 0.2 << QByteArray("0.30000000000000004");
        QTest::newRow("not finite")
            << std::numeric_limits<double>::infinity() << QByteArray("null");
    }
    void numbersAreWrittenAsQJsonDocumentWritesThem() {
        QFETCH(double, value);
        QFETCH(QByteArray, text);
        // QJsonDocument takes an array or an object, not a bare number, so the value is wrapped in
        // an array and the two brackets are cut off again.
        const QByteArray qt = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        QCOMPARE(qt.mid(1, qt.size() - 2), text);
        QCOMPARE(QByteArray::fromStdString(tool::JsonNumber(value)), text);
    }

    void stringsAreEscapedAsQJsonDocumentEscapesThem_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("quote and backslash") << QStringLiteral("a\"b\\c");
        QTest::newRow("named controls") << QStringLiteral("\b\f\n\r\t");
        // JSON demands escapes only below U+0020, so U+007F is here to hold the writer to what Qt
        // does with it.
        QTest::newRow("other controls") << QString::fromUtf16(u"\u0001\u001f\u007f");
        // U+00EF takes two bytes in UTF-8, U+65E5 and U+2028 three each.
        QTest::newRow("two and three bytes") << QString::fromUtf16(u"na\u00efve \u65e5\u2028");
        // One character outside the basic plane: two UTF-16 units that must come out as one
        // character, not as two halves.
        QTest::newRow("surrogate pair") << QString::fromUtf16(u"\U0001F600");
        QTest::newRow("lone surrogates") << QString::fromUtf16(u"\xd800x\xdc00");
    }
    void stringsAreEscapedAsQJsonDocumentEscapesThem() {
        QFETCH(QString, text);
        const QByteArray qt = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        QByteArray mine;
        tool::JsonText(text).writeTo(mine, 0);
        QCOMPARE(mine, qt.mid(1, qt.size() - 2));
        // Emptied so that the second comparison sees the std::string overload's text alone.
        mine.clear();
        // The expected text is made from the string after its trip through UTF-8, not from the
        // original: lone surrogates do not survive that trip, so the two overloads may rightly
        // differ for them.
        tool::JsonText(text.toStdString()).writeTo(mine, 0);
        QCOMPARE(mine, QJsonDocument(QJsonArray{QString::fromStdString(text.toStdString())})
                           .toJson(QJsonDocument::Compact)
                           .chopped(1)
                           .mid(1));
    }

    // Members by key, a key inserted again replacing its value, empty objects and arrays.
    void nestedObjectIsIndentedAsQJsonDocumentIndentsIt() {
        using tool::JsonText;
        // The keys are given out of order on purpose. QJsonObject keeps its members sorted by key,
        // so the text must come out as alpha, list, mid, zeta, with alpha holding 3 and not the
        // empty object it began with.
        JsonText mine = JsonText::Object({{"zeta", 1.5}, {"alpha", JsonText::Object()}});
        mine.insert("mid", JsonText::Array()).insert("alpha", 3);
        // A default JsonText is compared with a default QJsonValue, which is null.
        mine.insert("list", JsonText::Array({1.0, JsonText(), JsonText::Object({{"q", true}})}));
        QJsonObject qt{{"zeta", 1.5}, {"alpha", QJsonObject{}}, {"mid", QJsonArray{}}};
        qt.insert("alpha", 3);
        qt.insert("list", QJsonArray{1.0, QJsonValue(), QJsonObject{{"q", true}}});
        QByteArray text;
        mine.writeTo(text, 0);
        // The indented form from Qt ends with a line break that writeTo leaves out, so one is
        // added before comparing.
        QCOMPARE(text + '\n', QJsonDocument(qt).toJson(QJsonDocument::Indented));
    }

    void requirementsJudgeTheFittedLoop_data() {
        QTest::addColumn<QStringList>("arguments");
        // In alphabetical order, because the test compares them with QJsonObject::keys(), which is
        // sorted.
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<double>("lockTimeLimitS"); // 0: none asked
        // Read only where the keys include spur_dbc; the other rows' value has no effect.
        QTest::addColumn<bool>("spurPasses");
        // The lock time asked for becomes the limit itself, in seconds: 0.13762 ms is 0.13762e-3
        // s.
        QTest::newRow("lock time given: its box and the margin threshold")
            << QStringList{"--lock-time-ms", "0.13762"}
            << QStringList{"lock_time_s", "phase_margin_deg"} << 0.13762e-3 << true;
        QTest::newRow("bandwidth given: the margin alone")
            << QStringList{"--bandwidth-khz", "100"} << QStringList{"phase_margin_deg"} << 0.0
            << true;
        // All limits are wide but one: no more than -300 dBc of spur is out of reach, so that this
        // row also has a requirement that fails.
        QTest::newRow("every limit asked")
            << QStringList{"--bandwidth-khz",      "100",  "--require-lock-time-ms", "1",
                           "--require-margin-deg", "20",   "--require-peaking-db",   "10",
                           "--require-spur-dbc",   "-300", "--require-jitter-fs",    "1e6"}
            << QStringList{"jitter_fs", "lock_time_s", "peaking_db", "phase_margin_deg", "spur_dbc"}
            << 1e-3 << false;
    }
    void requirementsJudgeTheFittedLoop() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, keys);
        QFETCH(double, lockTimeLimitS);
        QFETCH(bool, spurPasses);
        QString error;
        const auto report = ReportOfArguments(arguments, error);
        QVERIFY2(report && report->analysis, qPrintable(error));
        // FormatJson takes a list of reports and writes an array, so the one report's object is
        // element 0.
        const QJsonObject json =
            QJsonDocument::fromJson(tool::FormatJson({*report})).array()[0].toObject();
        const QJsonObject asked = json["requirements"].toObject();
        QCOMPARE(asked.keys(), keys);
        const auto& fitted = report->analysis->report.fitted;
        const double margin = fitted.frequency->phaseMarginDeg;
        // QCOMPARE on two doubles allows a tiny relative difference, unlike the comparisons of
        // QJsonValue elsewhere in this class, which are exact.
        QCOMPARE(asked["phase_margin_deg"]["value"].toDouble(), margin);
        // The verdict is worked out again from the limit in the JSON, so the default threshold is
        // not repeated here. A margin equal to the limit passes.
        QCOMPARE(asked["phase_margin_deg"]["pass"].toBool(),
                 margin >= asked["phase_margin_deg"]["limit"].toDouble());
        // The limits used are 0.13762e-3 s, which is below 0.5e-3 and must fail, and 1e-3 s, which
        // is above it and must pass. A new row with another limit has to suit that dividing value.
        if (lockTimeLimitS > 0) {
            const QJsonObject lock = asked["lock_time_s"].toObject();
            QCOMPARE(lock["limit"].toDouble(), lockTimeLimitS);
            QCOMPARE(lock["value"], expected(fitted.lockTimeS));
            // The built loop takes longer than the formula's lock time, well within 1 ms.
            QCOMPARE(lock["pass"].toBool(), lockTimeLimitS > 0.5e-3);
        }
        // The spur key marks the row that asks every limit, so the jitter and peaking are judged
        // here too.
        if (keys.contains("spur_dbc")) {
            QCOMPARE(asked["spur_dbc"]["pass"].toBool(), spurPasses);
            QCOMPARE(asked["jitter_fs"]["value"], expected(report->noise->total.rmsJitterFs));
            QVERIFY(asked["jitter_fs"]["pass"].toBool());
            QVERIFY(asked["peaking_db"]["pass"].toBool());
        }
    }

    void objectHoldsTheReportsFigures_data() {
        QTest::addColumn<QStringList>("arguments");
        const QStringList lockTime{"--lock-time-ms", "0.13762"};
        const QStringList third{"--order", "3", "--lock-time-ms", "0.13762"};
        QTest::newRow("2nd order") << lockTime;
        // Rounding to a series and a detector other than the phase-frequency one together: the
        // rounded object must be there and the sampled one absent from every loop.
        QTest::newRow("3rd order, E12, EXOR")
            << (third + QStringList{"--round", "E12", "--detector", "exor"});
        QTest::newRow("JK-FF, bandwidth given")
            << QStringList{"--bandwidth-khz", "20", "--detector", "jk-ff"};
        QTest::newRow("a fitted loop that does not settle")
            << (third + QStringList{"--round", "E24", "--fit", "R3=2.2M"});
        QTest::newRow("a tolerance run")
            << (third + QStringList{"--monte-carlo", "50", "--seed", "3", "--tol-c", "2"});
        // With neither leakage nor mismatch there is nothing to cause a spur, which is the case
        // for null entries in the spur list.
        QTest::newRow("no spurs") << (lockTime + QStringList{"--noise-leakage-na", "0",
                                                             "--noise-mismatch-percent", "0"});
        QTest::newRow("simulated") << (third + QStringList{"--simulate"});
        // Asked for but not applicable: the simulation key must still be there, holding null.
        QTest::newRow("a simulation of the EXOR detector")
            << (lockTime + QStringList{"--simulate", "--detector", "exor"});
        QTest::newRow("by margin, 4th order")
            << QStringList{"--method",           "margin", "--crossover-khz", "20",
                           "--phase-margin-deg", "50",     "--order",         "4"};
        QTest::newRow("the margin design beside")
            << (third + QStringList{"--crossover-khz", "20", "--phase-margin-deg", "50"});
        // 95 degrees is outside the range of 0 to 90, so the margin object must hold a problem and
        // no parts, while the formula design beside it is still reported.
        QTest::newRow("the margin design beside that no filter meets")
            << (lockTime + QStringList{"--crossover-khz", "20", "--phase-margin-deg", "95"});
    }
    void objectHoldsTheReportsFigures() {
        QFETCH(QStringList, arguments);
        QString error;
        // The sweep is asked for in every case because the optimum is read from report.sweep
        // further down without a check.
        const auto read = ReportOfArguments(arguments, error, document::BandwidthSweepRun::Always);
        QVERIFY2(read, qPrintable(error));
        // Reading the arguments and analysing the design can fail separately, so each is checked
        // with its own message before anything is dereferenced.
        QVERIFY2(read->analysis, qPrintable(document::ProblemOf(*read)));
        const DesignReport& report = *read;
        const QJsonArray list = QJsonDocument::fromJson(tool::FormatJson({report})).array();
        QCOMPARE(list.size(), 1);
        const QJsonObject json = list[0].toObject();
        const bool pfd = report.phaseFrequencyDetector();

        // The loops: exact, rounded with a series only, fitted, and the band ends.
        QCOMPARE(loopDifference(json["analysis"].toObject(), report.exact.loop,
                                report.exact.figures, pfd),
                 QString());
        QCOMPARE(json.contains("rounded"), report.series.has_value());
        if (report.series) {
            QCOMPARE(json["rounded"]["series"].toString(),
                     document::QText(ESeriesName(*report.series)));
            QCOMPARE(loopDifference(json["rounded"].toObject(), report.rounded.loop,
                                    report.rounded.figures, pfd),
                     QString());
        }
        QCOMPARE(loopDifference(json["fitted"].toObject(), report.fitted.loop,
                                report.fitted.figures, pfd),
                 QString());
        // The pairs hold pointers to the report's two band ends, so one body checks both under
        // their keys without copying them.
        for (const auto& [key, end] : {std::pair{"start", &report.analysis->report.start},
                                       std::pair{"stop", &report.analysis->report.stop}}) {
            const QJsonObject object = json["band_ends"][key].toObject();
            QCOMPARE(object["divide_ratio"].toDouble(), end->divideRatio);
            QCOMPARE(object["vco_gain_hz_per_v"].toDouble(), end->vcoGain);
            QCOMPARE(object["lock_time_s"], expected(end->figures.lockTimeS));
            QCOMPARE(object.contains("sampled"), pfd);
        }
        // Only the number of checks is compared, not what they say.
        QCOMPARE(json["checks"].toArray().size(), qsizetype(report.analysis->report.checks.size()));

        // The noise: each source by its key, the spurs (null where there is none) and the sweep.
        const QJsonObject noise = json["noise"].toObject();
        QCOMPARE(noise["rms_jitter_fs"], expected(report.noise->total.rmsJitterFs));
        QStringList sources;
        for (const auto& source : report.noise->sources) {
            const QString key = document::QText(analysis::NoiseSourceKey(source.source));
            sources << key;
            QCOMPARE(noise["by_source"][key]["rms_jitter_fs"],
                     expected(source.integrated.rmsJitterFs));
        }
        // QJsonObject::keys() is sorted, so the report's order has to be given up. Comparing whole
        // lists catches a source left out as well as one too many.
        sources.sort();
        QCOMPARE(noise["by_source"].toObject().keys(), sources);
        QCOMPARE(noise["spurs_dbc"].toArray(), QJsonArray({expected(report.noise->spursDbc[0]),
                                                           expected(report.noise->spursDbc[1]),
                                                           expected(report.noise->spursDbc[2])}));
        const QJsonObject optimum = noise["optimum"].toObject();
        // The full set of keys, sorted: a figure added to or taken from the optimum has to be
        // changed here too. The parentheses round the braces keep the macro from splitting the
        // list at its commas.
        QCOMPARE(optimum.keys(), QStringList({"bandwidth_3db_hz", "formula_lock_time_s",
                                              "lock_time_s", "natural_frequency_hz",
                                              "rms_jitter_fs", "rms_phase_error_deg", "scale"}));
        // The optimum is an index into the sweep's points, so both it and the sweep must be there.
        const analysis::BandwidthPoint& least = report.sweep->points[*report.sweep->optimum];
        QCOMPARE(optimum["scale"].toDouble(), least.scale);
        QCOMPARE(optimum["formula_lock_time_s"], expected(least.formulaLockTimeS));
        QCOMPARE(optimum["lock_time_s"], expected(least.lockTimeS));

        // The tolerance run where one ran: its tolerances, percentiles and yield.
        QCOMPARE(json.contains("monte_carlo"), report.monteCarlo.has_value());
        if (report.monteCarlo) {
            const QJsonObject run = json["monte_carlo"].toObject();
            // The tolerances are compared with the input, whereas the trials and the seed come
            // from the run's result.
            const analysis::Tolerances& t = report.input.analysis.tolerances;
            QCOMPARE(run["trials"].toInteger(), qint64(report.monteCarlo->trials));
            QCOMPARE(run["seed"].toInteger(), qint64(report.monteCarlo->seed));
            QCOMPARE(run["tolerances"].toObject(),
                     QJsonObject({{"c_percent", t.capacitorPercent},
                                  {"r_percent", t.resistorPercent},
                                  {"kvco_percent", t.vcoGainPercent},
                                  {"icp_percent", t.pumpCurrentPercent}}));
            QCOMPARE(run["percentiles"]["phase_margin_deg"].toArray(),
                     percentilesOf(report.monteCarlo->phaseMarginDeg));
            QCOMPARE(run["percentiles"]["lock_time_s"].toArray(),
                     percentilesOf(report.monteCarlo->lockTimeS));
            QCOMPARE(run["yield"].toDouble(), report.monteCarlo->yield);
        }

        // The simulation where it was asked: null where it does not apply, both jumps where it ran.
        QCOMPARE(json.contains("simulation"), report.input.simulate);
        if (report.input.simulate) {
            // An absent key would read as Undefined, for which isNull() is false, so this tells a
            // written null from a key left out.
            QCOMPARE(json["simulation"].isNull(), !report.simulation);
            if (report.simulation) {
                // Sorted like keys(); "reverse" comes after "periods", so appending it below keeps
                // the order.
                const QStringList figures{"cycle_slips", "lock_time_s", "locked", "periods"};
                QCOMPARE(json["simulation"].toObject().keys(), figures + QStringList{"reverse"});
                QCOMPARE(json["simulation"]["reverse"].toObject().keys(), figures);
                // The forward jump's figures stand directly in the simulation object and the other
                // jump's in a nested one, so the two are checked at different depths.
                QCOMPARE(json["simulation"]["lock_time_s"],
                         expected(report.simulation->forward->lockTimeS));
                QCOMPARE(json["simulation"]["reverse"]["cycle_slips"].toInteger(),
                         qint64(report.simulation->reverse->cycleSlips));
            }
        }

        // A design by margin names its method; the margin design beside has its own object.
        QCOMPARE(json["inputs"]["method"].toString(),
                 report.input.byMargin ? QStringLiteral("margin") : QString());
        // For a formula design the comparison above expects an empty string, which toString() also
        // gives for an absent key.
        if (report.input.byMargin) {
            QCOMPARE(json["inputs"]["margin"]["order"].toInt(), report.input.byMargin->order);
            QCOMPARE(json["inputs"]["margin"]["crossover_hz"].toDouble(),
                     report.input.byMargin->crossoverHz);
        }
        QCOMPARE(json.contains("margin_design"), report.margin.has_value());
        if (report.margin) {
            const QJsonObject margin = json["margin_design"].toObject();
            QCOMPARE(margin["inputs"]["order"].toInt(), report.margin->inputs.order);
            // Parts are written exactly where a design was found. The problem is compared in both
            // cases, an absent key reading as the empty text.
            QCOMPARE(margin.contains("parts"), report.margin->design.has_value());
            QCOMPARE(margin["problem"].toString(), report.margin->problem);
            if (report.margin->design) {
                QCOMPARE(margin["parts"]["C1"].toDouble(), report.margin->exact.parts.c1);
                QCOMPARE(margin["crossover_hz"].toDouble(), report.margin->exact.loop->crossoverHz);
                QCOMPARE(margin["lock_time_s"], expected(report.margin->exact.figures.lockTimeS));
                QCOMPARE(margin["rms_jitter_fs"],
                         expected(report.margin->noise->total.rmsJitterFs));
            }
        }
    }
};

} // namespace

// The class is in an unnamed namespace, so other files get the test through this function. The moc
// file is included at the end because a class with Q_OBJECT in a source file needs its generated
// code compiled along with it.
std::unique_ptr<QObject> MakeToolJsonTest() {
    return std::make_unique<ToolJsonTest>();
}

} // namespace marrowick::testing

#include "test_json.moc"

// Bad input through the tool: the window's own messages on standard error, exit status 2, and
// nothing written, neither the output nor a file asked for.
#include "design/version.h"
#include "tool_run.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace marrowick::testing {

namespace {

// Runs the design tool through RunDesignTool and compares its exit status, standard output,
// standard error and files with expected values. Two of the slots are data-driven: Qt Test calls
// the slot with the _data suffix first, then runs the matching slot once for each row it added.
// The rest are single cases: designs read from a JSON file against the same designs given as
// options, the time span of an exported settling plot, the help text and the version line. The
// slots share no state, since those that need files make their own temporary directory, so they
// can run in any order.
class ToolInputTest : public QObject {
    Q_OBJECT

private slots:
    // Builds the rows for badInputWritesNothing. Values are streamed in the order of the columns,
    // and a plain string literal goes into a QString column. The message is searched for inside
    // standard error, so a row may hold just the telling part of it.
    void badInputWritesNothing_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("picture"); // asks for a picture too
        // A design takes exactly one of lock time and bandwidth, as the "not neither" and "not
        // both" rows show. Rows that test something else append this pair, so that the fault they
        // name is the one reported.
        const QStringList lockTime{"--lock-time-ms", "0.13762"};
        // Values given as options are reported as "design 1", the same numbering that the entries
        // of a design file get.
        QTest::newRow("damping of 1.5")
            << (QStringList{"--damping", "1.5"} + lockTime)
            << "design 1: Damping Factor Must Be < 1 (Text15 --damping)" << true;
        QTest::newRow("no frequency error") << (QStringList{"--tolerance-hz", "0"} + lockTime)
                                            << "Frequency Error Value Should Not Be 0" << true;
        QTest::newRow("no charge-pump current")
            << (QStringList{"--icp-ua", ""} + lockTime)
            << "Define The Charge-Pump Current Value, Icp! (Text1 --icp-ua)" << true;
        // Only the start frequency is given, and the expected message says that it equals the stop
        // frequency in force without --fstop-mhz. A change of that default would need a new value
        // here.
        QTest::newRow("no frequency jump")
            << (QStringList{"--fstart-mhz", "2500"} + lockTime)
            << "Freq_stop Must Differ From Freq_start! (Text9 --fstop-mhz)" << true;
        // The lockTime pair is not appended, because this row sets --lock-time-ms itself.
        QTest::newRow("lock time of 0")
            << QStringList{"--lock-time-ms", "0"}
            << "LockTime Value Can Not Be 0 (Text16 --lock-time-ms)" << true;
        // 1e999 is well-formed as a number but lies beyond the largest double, about 1.8e308, so
        // the refusal concerns range and not syntax.
        QTest::newRow("out of range") << (QStringList{"--kvco-mhz-per-v", "1e999"} + lockTime)
                                      << "Value Out Of Range! (Text10 --kvco-mhz-per-v)" << true;
        // The command line is not empty even here: the test still appends the request for a
        // picture, so the tool has work to do but no quantity to design for.
        QTest::newRow("neither quantity given") << QStringList{} << "not neither" << true;
        QTest::newRow("both quantities given")
            << (QStringList{"--bandwidth-khz", "30"} + lockTime) << "not both" << true;
        QTest::newRow("unknown detector") << (QStringList{"--detector", "xor"} + lockTime)
                                          << "detector \"xor\" is none of pfd, jk-ff, exor" << true;
        // The name is close to --damping, so the row also shows that a near match is not accepted
        // in its place.
        QTest::newRow("unknown option") << (QStringList{"--dampening", "0.7"} + lockTime)
                                        << "Unknown option 'dampening'" << true;
        QTest::newRow("unknown series") << (QStringList{"--round", "E3"} + lockTime)
                                        << "--round takes E6, E12, E24, E48, E96 or E192" << true;
        // The chart request itself is valid, so the refusal of the time scale has to come before
        // the chart is written. The name samples.csv must stay the same as in the last check of
        // badInputWritesNothing.
        QTest::newRow("time scale refused")
            << (QStringList{"--time-scale-ms", "-1", "--csv", "settling", "samples.csv"} + lockTime)
            << "Time Scale Must Be > 0 (Text19 --time-scale-ms)" << true;
        QTest::newRow("no threads")
            << (QStringList{"--jobs", "0"} + lockTime)
            << "--jobs takes a whole number of threads, 1 or more, not \"0\"" << true;
        // The value starts with a dash, yet it has to be taken as the value of --jobs and quoted
        // in the message, not read as another option.
        QTest::newRow("negative threads")
            << (QStringList{"--jobs", "-2"} + lockTime) << "1 or more, not \"-2\"" << true;
        QTest::newRow("a fraction of a thread")
            << (QStringList{"--jobs", "1.5"} + lockTime) << "1 or more, not \"1.5\"" << true;
        // 99999999999 is above the 32-bit limits (2147483647 signed, 4294967295 unsigned). The
        // message must quote the text as typed, so a wrapped or clamped number would fail the row.
        QTest::newRow("more threads than a number holds")
            << (QStringList{"--jobs", "99999999999"} + lockTime) << "1 or more, not \"99999999999\""
            << true;
        QTest::newRow("fit of an unknown part")
            << (QStringList{"--fit", "C9=1n"} + lockTime)
            << "--fit names no part \"C9\": the parts are C1, C2, R2, R3, C3, R4, C4" << true;
        QTest::newRow("fit of an unreadable value")
            << (QStringList{"--fit", "C1=2.2q"} + lockTime)
            << "--fit C1 takes a capacitance in farads (2.2e-9, 2.2n, 2.2nF), not \"2.2q\"" << true;
        // 1nF is a readable quantity, but the part name decides the unit: R2 wants ohms. The next
        // row is the mirror case, ohms given for a capacitor.
        QTest::newRow("fit of a resistor in farads")
            << (QStringList{"--fit", "R2=1nF"} + lockTime) << "--fit R2 takes a resistance in ohms"
            << true;
        QTest::newRow("fit of a capacitor in ohms") << (QStringList{"--fit", "C2=1kohm"} + lockTime)
                                                    << "--fit C2 takes a capacitance" << true;
        QTest::newRow("fit without a value")
            << (QStringList{"--fit", "C1"} + lockTime)
            << "--fit takes PART=VALUE pairs separated by commas (C1=2.2n,R2=1.2k), not \"C1\""
            << true;
        // A repeated part is refused; neither the first nor the last value wins silently.
        QTest::newRow("fit of a part twice")
            << (QStringList{"--fit", "C1=1n,C1=2n"} + lockTime) << "--fit gives C1 twice" << true;
        QTest::newRow("fit of an infinite value") << (QStringList{"--fit", "C1=inf"} + lockTime)
                                                  << "--fit C1 takes a capacitance" << true;
        QTest::newRow("negative trials")
            << (QStringList{"--monte-carlo", "-5"} + lockTime)
            << "--monte-carlo takes a whole number of trials, 0 to 1000000, not \"-5\"" << true;
        // One above the upper limit. The limit of 1000000 belongs to the accepted range, and so
        // does 0 at the other end.
        QTest::newRow("too many trials")
            << (QStringList{"--monte-carlo", "1000001"} + lockTime)
            << "--monte-carlo takes a whole number of trials, 0 to 1000000" << true;
        // The upper limit is 2^53, up to which a double holds each whole number exactly. Beyond
        // it, neighbouring seeds could turn into the same number on their way through a double.
        QTest::newRow("a fraction of a seed")
            << (QStringList{"--seed", "1.5"} + lockTime)
            << "--seed takes a whole number, 0 to 9007199254740992, not \"1.5\"" << true;
        QTest::newRow("negative capacitor tolerance")
            << (QStringList{"--tol-c", "-1"} + lockTime)
            << "--tol-c takes a tolerance in percent, 0 to 100, not \"-1\"" << true;
        // NaN compares false with both limits, so a test written as "below 0 or above 100" would
        // let it through. The row holds the tool to refusing it.
        QTest::newRow("resistor tolerance not a number")
            << (QStringList{"--tol-r", "nan"} + lockTime) << "--tol-r takes a tolerance in percent"
            << true;
        QTest::newRow("infinite Kvco tolerance")
            << (QStringList{"--tol-kvco", "inf"} + lockTime)
            << "--tol-kvco takes a tolerance in percent" << true;
        QTest::newRow("pump tolerance a text")
            << (QStringList{"--tol-icp", "five"} + lockTime)
            << "--tol-icp takes a tolerance in percent, 0 to 100, not \"five\"" << true;
        QTest::newRow("margin threshold not a number")
            << (QStringList{"--margin-threshold-deg", "x"} + lockTime)
            << "--margin-threshold-deg takes a phase margin in degrees, not \"x\"" << true;
        QTest::newRow("Kvco at the start of 0")
            << (QStringList{"--kvco-start-mhz-per-v", "0"} + lockTime)
            << "--kvco-start-mhz-per-v takes the VCO's gain in MHz/V, above 0, not \"0\"" << true;
        // The expected text comes from the list of known charts in the message, which shows that
        // the refusal tells the user what can be asked for.
        QTest::newRow("unknown chart") << (QStringList{"--csv", "lock", "x.csv"} + lockTime)
                                       << "lock-real (the loop as built)" << true;
        // First of the rows with a design file: the text after "@" becomes the file. The lock time
        // stands inside the JSON because option values beside a file are refused, as the last row
        // shows. The PART=VALUE text of --fit does not serve as "fit" here, where an object is
        // required.
        QTest::newRow("design file: fit not an object")
            << QStringList{"--design", "@{\"lock-time-ms\": 0.1, \"fit\": \"C1=2n\"}"}
            << "design 1: \"fit\" must be an object of part names and values" << true;
        QTest::newRow("design file: fit of an unknown part")
            << QStringList{"--design", "@{\"lock-time-ms\": 0.1, \"fit\": {\"L1\": 1e-6}}"}
            << "design 1: unknown part \"L1\" in \"fit\"" << true;
        QTest::newRow("design file: fit of a value of the wrong type")
            << QStringList{"--design", "@{\"lock-time-ms\": 0.1, \"fit\": {\"C1\": true}}"}
            << "design 1: \"fit\": C1 takes a capacitance in farads (2.2e-9, 2.2n, 2.2nF), not "
               "\"true\""
            << true;
        QTest::newRow("design file: unknown series")
            << QStringList{"--design", "@{\"lock-time-ms\": 0.1, \"series\": \"E7\"}"}
            << "design 1: \"series\" takes exact, E6, E12, E24, E48, E96 or E192, not \"E7\""
            << true;
        // The bare number 24 is not read as E24; the series has to be given by its name.
        QTest::newRow("design file: series a number")
            << QStringList{"--design", "@{\"lock-time-ms\": 0.1, \"series\": 24}"}
            << "design 1: \"series\" takes exact, E6, E12, E24, E48, E96 or E192, not \"24\""
            << true;
        QTest::newRow("design file: tolerances not an object")
            << QStringList{"--design", "@{\"lock-time-ms\": 0.1, \"tolerances\": 5}"}
            << "design 1: \"tolerances\" must be an object of c_percent, r_percent, "
               "kvco_percent, icp_percent"
            << true;
        QTest::newRow("design file: unknown tolerance")
            << QStringList{"--design",
                           "@{\"lock-time-ms\": 0.1, \"tolerances\": {\"l_percent\": 5}}"}
            << "design 1: unknown value \"l_percent\" in \"tolerances\"" << true;
        QTest::newRow("design file: negative tolerance")
            << QStringList{"--design",
                           "@{\"lock-time-ms\": 0.1, \"tolerances\": {\"c_percent\": -2}}"}
            << "design 1: \"tolerances\": \"c_percent\" takes a tolerance in percent, 0 to 100, "
               "not \"-2\""
            << true;
        QTest::newRow("design file: unknown tolerance-run value")
            << QStringList{"--design", "@{\"lock-time-ms\": 0.1, \"monte_carlo\": {\"runs\": 5}}"}
            << "design 1: unknown value \"runs\" in \"monte_carlo\" (it takes trials, seed, "
               "generator)"
            << true;
        QTest::newRow("design file: trials a text")
            << QStringList{"--design",
                           "@{\"lock-time-ms\": 0.1, \"monte_carlo\": {\"trials\": \"many\"}}"}
            << "design 1: \"monte_carlo\": \"trials\" takes a whole number of trials" << true;
        // A list where a single number belongs is described as "a list" in the message and not
        // printed out. The noise profile row with three numbers in a point differs: there the
        // offending point is quoted as compact JSON.
        QTest::newRow("design file: seed a list")
            << QStringList{"--design", "@{\"lock-time-ms\": 0.1, \"monte_carlo\": {\"seed\": [1]}}"}
            << "design 1: \"monte_carlo\": \"seed\" takes a whole number, 0 to "
               "9007199254740992, not \"a list\""
            << true;
        QTest::newRow("design file: margin threshold a text")
            << QStringList{"--design",
                           "@{\"lock-time-ms\": 0.1, \"margin-threshold-deg\": \"low\"}"}
            << "design 1: \"margin-threshold-deg\" takes a phase margin in degrees" << true;
        // The first pair is good and the second lacks its level, so the message must quote just
        // "1k" and not the whole profile.
        QTest::newRow("noise profile text unreadable")
            << (QStringList{"--noise-reference", "10:-100,1k"} + lockTime)
            << "--noise-reference takes OFFSET:DBC_HZ pairs at rising offsets separated by "
               "commas (10:-100,1k:-145), or none, not \"1k\""
            << true;
        QTest::newRow("noise profile level not a number")
            << (QStringList{"--noise-vco", "1k:-80,10k:low"} + lockTime)
            << "--noise-vco takes OFFSET:DBC_HZ pairs" << true;
        // The offsets are compared as numbers after their suffixes are applied, and the message
        // gives them in plain Hz: 10k becomes 10000 and 1k becomes 1000.
        QTest::newRow("noise profile offsets falling")
            << (QStringList{"--noise-vco", "10k:-100,1k:-80"} + lockTime)
            << "--noise-vco takes rising offsets, not 1000 Hz after 10000 Hz" << true;
        QTest::newRow("noise profile offset of 0")
            << (QStringList{"--noise-reference", "0:-100"} + lockTime)
            << "--noise-reference takes offsets above 0 Hz, not 0" << true;
        QTest::newRow("noise band low above high")
            << (QStringList{"--noise-band-hz", "10M,1k"} + lockTime)
            << "--noise-band-hz takes the lowest and the highest offset in Hz, above 0 and the "
               "first below the second (1k,10M or [1000, 1e7]), not \"10M,1k\""
            << true;
        // Equal limits are refused like reversed ones, because the first offset has to lie
        // strictly below the second.
        QTest::newRow("noise band of one offset")
            << (QStringList{"--noise-band-hz", "1k,1k"} + lockTime)
            << "--noise-band-hz takes the lowest and the highest offset" << true;
        // The sentence after the colon is the noise analysis's own reason. The tool puts the
        // option and the text given in front of it, so the user can see which value to change.
        QTest::newRow("noise temperature of 0, the analysis's own refusal")
            << (QStringList{"--noise-temperature-k", "0"} + lockTime)
            << "--noise-temperature-k cannot be \"0\": The temperature must be above 0 K." << true;
        QTest::newRow("noise leakage a text")
            << (QStringList{"--noise-leakage-na", "some"} + lockTime)
            << "--noise-leakage-na takes the charge pump's leakage in nA, not \"some\"" << true;
        QTest::newRow("noise reference frequency in farads")
            << (QStringList{"--noise-reference-hz", "10nF"} + lockTime)
            << "--noise-reference-hz takes the reference oscillator's frequency in Hz" << true;
        QTest::newRow("design file: noise not an object")
            << QStringList{"--design", "@{\"lock-time-ms\": 0.1, \"noise\": [1]}"}
            << "design 1: \"noise\" must be an object of reference, vco, reference_hz" << true;
        QTest::newRow("design file: unknown noise value")
            << QStringList{"--design", "@{\"lock-time-ms\": 0.1, \"noise\": {\"flicker\": -120}}"}
            << "design 1: unknown value \"flicker\" in \"noise\" (it takes reference, vco, "
               "reference_hz, fom_dbc_hz, fom_flicker_dbc_hz, temperature_k, leakage_na, "
               "mismatch_percent, reset_pulse_ns, band_hz)"
            << true;
        // The same rule as for the --noise-vco text, reached through JSON numbers. The message
        // names the design and the key path in place of an option.
        QTest::newRow("design file: noise profile offsets falling")
            << QStringList{"--design", "@{\"lock-time-ms\": 0.1, \"noise\": {\"reference\": "
                                       "[[100, -120], [10, -90]]}}"}
            << "design 1: \"noise\": \"reference\" takes rising offsets, not 10 Hz after 100 Hz"
            << true;
        QTest::newRow("design file: noise profile point not a pair")
            << QStringList{"--design", "@{\"lock-time-ms\": 0.1, \"noise\": {\"vco\": "
                                       "[[1000, -80, 3]]}}"}
            << "design 1: \"noise\": \"vco\" takes a list of [offset_hz, dbc_hz] pairs at rising "
               "offsets ([[10, -100], [1000, -145]]), not \"[1000,-80,3]\""
            << true;
        QTest::newRow("design file: noise band low above high")
            << QStringList{"--design", "@{\"lock-time-ms\": 0.1, \"noise\": {\"band_hz\": "
                                       "[1e6, 1e3]}}"}
            << "design 1: \"noise\": \"band_hz\" takes the lowest and the highest offset" << true;
        // The limits are exclusive: 100 itself is refused, again with the analysis's reason behind
        // the key and the value.
        QTest::newRow("design file: noise mismatch of 100 %")
            << QStringList{"--design", "@{\"lock-time-ms\": 0.1, \"noise\": "
                                       "{\"mismatch_percent\": 100}}"}
            << "design 1: \"noise\": \"mismatch_percent\" cannot be \"100\": The up/down "
               "mismatch must lie between -100 % and 100 %."
            << true;
        // The run also carries the valid closed-loop request that the test appends, so one bad
        // plot kind must keep the good picture from being written as well.
        QTest::newRow("unknown plot") << (QStringList{"--png", "bode", "x.png"} + lockTime)
                                      << "--png takes KIND FILE" << true;
        // The first design is valid and the second has a damping of 0. The message must count to
        // "design 2", and nothing may be printed for the first one, so the whole list has to be
        // checked before any result goes out.
        QTest::newRow("second design of a file fails")
            << QStringList{"--design", "@[{\"lock-time-ms\": 0.1}, {\"lock-time-ms\": 0.1, "
                                       "\"damping\": 0}]"}
            << "design 2: Damping Factor Must Be > 0 (Text15 --damping)" << false;
        QTest::newRow("design file not JSON")
            << QStringList{"--design", "@{\"damping\": }"} << "not JSON" << true;
        QTest::newRow("design file with an unknown key")
            << QStringList{"--design", "@{\"lock-time\": 0.1}"}
            << "design 1: unknown design value \"lock-time\"" << true;
        // Both sources are valid on their own. They are refused together, so there is no order of
        // precedence between file and options to rely on.
        QTest::newRow("design file beside design values")
            << QStringList{"--design", "@{\"lock-time-ms\": 0.1}", "--damping", "0.5"}
            << "give no design values beside it" << true;
    }

    // Turns a row's arguments into real paths, runs the tool once and checks the status, the
    // message and that no output exists. The checks return from the slot at the first failure, so
    // later ones are not reached for that row.
    void badInputWritesNothing() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QFETCH(bool, picture);
        // Made anew for each row and deleted at its end, so a file found by the checks below can
        // only come from this run.
        QTemporaryDir dir;
        // "@text" stands for a design file holding that text; every run also asks for a picture.
        for (QString& argument : arguments) {
            if (argument.startsWith('@')) {
                // The file object ends with this block, which flushes and closes it before the
                // tool is started. The name is fixed, so a row can hold one "@" argument; a second
                // would overwrite the first.
                QFile file(dir.filePath("designs.json"));
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(argument.mid(1).toUtf8());
                argument = file.fileName();
            } else if (argument.endsWith(".csv") || argument.endsWith(".png")) {
                // Output names are recognised by their suffix and moved into the temporary
                // directory, so a run that wrongly writes them leaves nothing in the working
                // directory.
                argument = dir.filePath(argument);
            }
        }
        // A picture is drawn from one design only: a list is checked by its standard output.
        const QString picturePath = dir.filePath("closed-loop.png");
        const ToolRun run =
            RunDesignTool(arguments + (picture ? QStringList{"--png", "closed-loop", picturePath}
                                               : QStringList{}));
        QCOMPARE(run.status, 2);
        // On failure the whole of standard error is shown, which tells a changed wording from a
        // different refusal.
        QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
        QCOMPARE(run.out, QByteArray());
        QVERIFY(!QFile::exists(picturePath));
        QVERIFY(!QFile::exists(dir.filePath("samples.csv")));
    }

    // Each box's option, written out here rather than read from the program's own table, so a
    // box mapped to the wrong option, request text or record field fails its row.
    void everyBoxHasItsOption_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        // The value expected in the record after conversion from the option's unit: 200 kHz is
        // stored as 200e3 Hz and 0.25 ms as 0.00025 s. The texts differ from row to row, so two
        // swapped options cannot pass by chance.
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("emptyMessage");
        QTest::newRow("damping") << "damping"
                                 << "Text15"
                                 << "0.61"
                                 << "DampingFactor" << 0.61 << "Define Damping Factor Value!";
        QTest::newRow("tolerance")
            << "tolerance-hz"
            << "Text14"
            << "1234"
            << "FreqTolerance" << 1234.0 << "Define The Frequency Error at Defined LockTime!";
        // The current is the exception among the scaled units: it stays in microamperes, so 777 is
        // stored as 777.
        QTest::newRow("current") << "icp-ua"
                                 << "Text1"
                                 << "777"
                                 << "ChargePumpCurrent" << 777.0
                                 << "Define The Charge-Pump Current Value, Icp!";
        QTest::newRow("reference")
            << "fref-khz"
            << "Text2"
            << "200"
            << "RefFreq" << 200e3 << "Define The Reference Frequency Value, Fref!";
        QTest::newRow("start") << "fstart-mhz"
                               << "Text8"
                               << "2300"
                               << "VcoStartFreq" << 2300e6
                               << "Define The VCO Start Frequency Value, Freq_start!";
        QTest::newRow("stop") << "fstop-mhz"
                              << "Text9"
                              << "2600"
                              << "VcoStopFreq" << 2600e6
                              << "Define The VCO Stop Frequency Value, Freq_stop!";
        QTest::newRow("sensitivity") << "kvco-mhz-per-v"
                                     << "Text10"
                                     << "40"
                                     << "VcoGain" << 40e6 << "Define The VCO Sensitivity, Kvco!";
        QTest::newRow("lock time") << "lock-time-ms"
                                   << "Text16"
                                   << "0.25"
                                   << "LockTime" << 0.25 / 1000 << "Define The LockTime Value!";
        QTest::newRow("bandwidth") << "bandwidth-khz"
                                   << "Text11"
                                   << "20"
                                   << "Bandwidth3dB" << 20e3 << "Define The Loop BandWidth Value!";
    }
    // Runs the tool twice for each row: once with a good value, to follow it into the echoed
    // inputs and the design record, and once to get the box's own message for a missing value.
    void everyBoxHasItsOption() {
        QFETCH(QString, option);
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, field);
        QFETCH(double, stored);
        QFETCH(QString, emptyMessage);
        // The lock time and bandwidth rows already supply the one quantity a design needs. Adding
        // --lock-time-ms to the bandwidth row would be refused as giving both.
        const bool given = option == "lock-time-ms" || option == "bandwidth-khz";
        const QStringList lockTime =
            given ? QStringList{} : QStringList{"--lock-time-ms", "0.13762"};

        const ToolRun run = RunDesignTool(QStringList{"--" + option, text, "--json"} + lockTime);
        QCOMPARE(run.status, 0);
        const QJsonObject design = run.designs().at(0).toObject();
        // The input must come back as the text that was typed. toString() gives a null string for
        // a JSON number, so an echoed 200 without quotes would fail.
        QCOMPARE(design["inputs"].toObject()[option].toString(), text);
        // QCOMPARE compares doubles with a small relative tolerance, so rounding in the unit
        // conversion does not fail the row while a wrong factor of 1000 does.
        QCOMPARE(design["design"].toObject()[field].toDouble(), stored);

        const ToolRun empty = RunDesignTool(QStringList{"--" + option, ""} + lockTime);
        QCOMPARE(empty.status, 2);
        // For the damping row this gives "Define Damping Factor Value! (Text15 --damping)", which
        // ties message, box and option together in one check.
        const QString expected = QStringLiteral("%1 (%2 --%3)").arg(emptyMessage, box, option);
        QVERIFY2(empty.err.contains(expected.toUtf8()), empty.err.constData());
    }

    // Gives the same two designs once as a file and once as options, and requires equal "boxes".
    // The second entry mixes a number written as text ("40") with plain numbers, so both forms
    // have to be accepted.
    void designFileGivesTheSameAsOptions() {
        QTemporaryDir dir;
        const QString path = dir.filePath("designs.json");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"([{"lock-time-ms": 0.13762},
                       {"name": "wide", "order": 3, "bandwidth-khz": "40", "damping": 0.6}])");
        // The contents must be flushed before the tool reads the file, and here the object lives
        // on to the end of the slot, so it is closed by hand.
        file.close();

        const ToolRun fromFile = RunDesignTool({"--json", "--design", path});
        QCOMPARE(fromFile.status, 0);
        QCOMPARE(fromFile.designs().size(), 2);
        const ToolRun first = RunDesignTool({"--json", "--lock-time-ms", "0.13762"});
        const ToolRun second =
            RunDesignTool({"--json", "--order", "3", "--bandwidth-khz", "40", "--damping", "0.6"});
        // Only the "boxes" part is compared, since the second design also carries a name that the
        // run with options does not have.
        QCOMPARE(fromFile.designs().at(0).toObject().value("boxes"),
                 first.designs().at(0).toObject().value("boxes"));
        QCOMPARE(fromFile.designs().at(1).toObject().value("boxes"),
                 second.designs().at(0).toObject().value("boxes"));
        QCOMPARE(fromFile.designs().at(1).toObject().value("name").toString(), "wide");

        // The table shows one row a design under its two header lines.
        const ToolRun table = RunDesignTool({"--design", path});
        QCOMPARE(table.status, 0);
        const QList<QByteArray> lines = table.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[3].startsWith("wide"));
        // The spaces around the numbers make the match cover a whole cell, so 13.107 or 3.1075
        // would not pass for 3.107.
        QVERIFY(lines[2].contains(" 3.107 ") && lines[2].contains(" 45. "));
    }
    // Gives a time scale far longer than the lock time and reads the span back from the last row
    // of the CSV file, whose first column is the time in seconds.
    void timeScaleOptionReachesTheSettlingPlot() {
        QTemporaryDir dir;
        const QString csvPath = dir.filePath("settling.csv");
        const ToolRun run = RunDesignTool(
            {"--lock-time-ms", "0.13762", "--time-scale-ms", "2", "--csv", "settling", csvPath});
        QCOMPARE(run.status, 0);
        QFile csv(csvPath);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = csv.readAll().trimmed().split('\n');
        // Samples every 0.5 us up to the 2 ms span, the last one just short of it.
        const double lastTime = lines.last().split(',').first().toDouble();
        // The lower bound leaves room for 10 us, or 20 samples, below the end of the span; the
        // upper bound rejects a sample past it.
        QVERIFY2(lastTime > 0.00199 && lastTime <= 0.002, lines.last().constData());
    }

    void helpListsEveryOptionWithAnExample() {
        const ToolRun run = RunDesignTool({"--help"});
        QCOMPARE(run.status, 0);
        // The list is written by hand, so a new option is checked only once its name is added
        // here. The last entry is no option but the word that introduces the examples.
        for (const char* option : {"--damping",
                                   "--tolerance-hz",
                                   "--icp-ua",
                                   "--fref-khz",
                                   "--fstart-mhz",
                                   "--fstop-mhz",
                                   "--kvco-mhz-per-v",
                                   "--lock-time-ms",
                                   "--bandwidth-khz",
                                   "--detector",
                                   "--order",
                                   "--time-scale-ms",
                                   "--design",
                                   "--json",
                                   "--round",
                                   "--png",
                                   "--csv",
                                   "--jobs",
                                   "--fit",
                                   "--monte-carlo",
                                   "--seed",
                                   "--tol-c",
                                   "--tol-r",
                                   "--tol-kvco",
                                   "--tol-icp",
                                   "--margin-threshold-deg",
                                   "--kvco-start-mhz-per-v",
                                   "--kvco-stop-mhz-per-v",
                                   "--noise-reference",
                                   "--noise-vco",
                                   "--noise-reference-hz",
                                   "--noise-fom-dbc-hz",
                                   "--noise-fom-flicker-dbc-hz",
                                   "--noise-temperature-k",
                                   "--noise-leakage-na",
                                   "--noise-mismatch-percent",
                                   "--noise-reset-pulse-ns",
                                   "--noise-band-hz",
                                   "--version",
                                   "Example"})
            QVERIFY2(run.out.contains(option), option);
    }

    /// help2man reads the program's name and version from the first line.
    void versionNamesTheProgramAndItsVersion() {
        const ToolRun run = RunDesignTool({"--version"});
        QCOMPARE(run.status, 0);
        // The whole output is compared, so an extra line, a missing newline or a different spacing
        // fails as well as a wrong version.
        QCOMPARE(run.out, QByteArray("marrowick-design ") + kProgramVersion + '\n');
        QCOMPARE(run.err, QByteArray());
    }
};

} // namespace

// The class sits in an unnamed namespace, so this function is the way for other code to get an
// instance. The caller owns the object and sees it as a QObject, which is what QTest::qExec takes.
// The moc file included at the end is needed because a class with Q_OBJECT is defined in a source
// file.
std::unique_ptr<QObject> MakeToolInputTest() {
    return std::make_unique<ToolInputTest>();
}

} // namespace marrowick::testing

#include "test_input.moc"

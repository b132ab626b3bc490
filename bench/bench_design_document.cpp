// A key typed in the main window with a saved design file whose VCO noise profile has 400,000
// points: the unsaved mark follows each key without writing the design out.
#include "app/analysis_window.h"
#include "app/form1.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

/// A profile of `points` offsets from 10 Hz, falling 20 dB a decade.
marrowick::analysis::NoiseProfile longProfile(int points) {
    marrowick::analysis::NoiseProfile profile;
    profile.reserve(std::size_t(points));
    for (int i = 0; i < points; ++i) {
        const double offset = 10.0 * std::pow(10.0, 6.0 * i / points);
        profile.push_back({offset, -60 - 20 * std::log10(offset / 10)});
    }
    return profile;
}

void keyWithLongProfile(benchmark::State& state) {
    const QTemporaryDir folder;
    marrowick::Form1 form;
    form.show();
    form.findChild<QPushButton*>(QStringLiteral("Command8"))->click();
    form.findChild<QPushButton*>(QStringLiteral("Command9"))->click();
    form.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    // Made hidden: the profile is held, not analysed on view.
    marrowick::analysis::AnalysisInputs inputs = form.CurrentDesignInput().analysis;
    inputs.noise.vco = longProfile(int(state.range(0)));
    form.ApplyDesign(form.CurrentDesignInput());
    form.analysisWindow()->SetNoiseInputs(inputs.noise);
    if (!form.SaveDesignFile(folder.filePath(QStringLiteral("long.marrowick.json")))) {
        state.SkipWithError("the design file could not be saved");
        return;
    }
    auto* damping = form.findChild<QLineEdit*>(QStringLiteral("Text15"));
    const QString texts[] = {QStringLiteral("0.70"), QStringLiteral("0.707")};
    int key = 0;
    for (auto _ : state) {
        damping->setText(texts[key ^= 1]);
        benchmark::DoNotOptimize(form.designModified());
    }
}
BENCHMARK(keyWithLongProfile)->Arg(400000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The design file saved is remembered among recent files: in a folder of this run.
    const QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setOrganizationName(QStringLiteral("Marrowick"));
    QApplication::setApplicationName(QStringLiteral("Marrowick"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Runs pdfinfo for the page count and pdftoppm for a picture of the first page.
#include "tests/support/pdf_pages.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace marrowick::testing {

namespace {

/// Runs a poppler tool; its standard output, or the reason it gave none.
bool runTool(const QString& tool, const QStringList& arguments, QByteArray& output,
             QString& problem) {
    if (QStandardPaths::findExecutable(tool).isEmpty()) {
        problem = tool + QStringLiteral(" is missing (Debian's poppler-utils)");
        return false;
    }
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        problem = tool + QStringLiteral(" failed: ") +
                  QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    output = process.readAllStandardOutput();
    return true;
}

} // namespace

PdfPages ReadPdf(const QString& pdf, int dpi) {
    PdfPages read;
    QByteArray info;
    if (!runTool(QStringLiteral("pdfinfo"), {pdf}, info, read.problem))
        return read;
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                   QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pages.match(QString::fromUtf8(info));
    if (!match.hasMatch()) {
        read.problem = QStringLiteral("pdfinfo gave no page count: ") + QString::fromUtf8(info);
        return read;
    }
    read.pages = match.captured(1).toInt();

    const QString stem = QFileInfo(pdf).absoluteFilePath() + QStringLiteral("-first");
    QByteArray ignored;
    if (!runTool(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                  QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
                  QStringLiteral("-l"), QStringLiteral("1"), pdf, stem},
                 ignored, read.problem))
        return read;
    if (!read.firstPage.load(stem + QStringLiteral(".png")))
        read.problem = QStringLiteral("pdftoppm wrote no readable page");
    return read;
}

} // namespace marrowick::testing

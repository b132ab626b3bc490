// Reads a printed PDF back with poppler's tools: how many pages it has and how its first page
// looks when rendered.
#pragma once

#include <QImage>
#include <QString>

namespace marrowick::testing {

struct PdfPages {
    int pages = 0;
    QImage firstPage; ///< rendered at the requested dots per inch, rotation applied
    QString problem;  ///< why the file could not be read; empty when it was
};

PdfPages ReadPdf(const QString& pdf, int dpi);

} // namespace marrowick::testing

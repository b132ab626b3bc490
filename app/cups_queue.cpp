// Sending a job to a CUPS queue on a connection of our own. Qt's CUPS plugin sends its jobs from
// QPainter::end() through libcups's shared connection, whose waits for an answer last a minute
// and are tried three times over (a paused scheduler held the window for 183 s), and it never
// looks at the answer. Here every wait is cut into short slices, and libcups asks between slices
// whether to go on, which it may until one deadline for the whole job; every answer is read.
#include "app/cups_queue.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QPageLayout>
#include <QPrinter>

#include <algorithm>
#include <array>
#include <cups/cups.h>
#include <memory>

namespace marrowick {

namespace {

/// How long, in seconds, libcups waits on a silent scheduler before asking whether to go on.
constexpr double kWaitSlice = 0.25;

/// How much of the document goes to the scheduler at a time.
constexpr qint64 kChunk = 65536;

using Connection = std::unique_ptr<http_t, decltype(&httpClose)>;
using Message = std::unique_ptr<ipp_t, decltype(&ippDelete)>;

/// libcups's question after each silent slice: 1 to wait on, 0 to give up.
int waitUntil(http_t* /*http*/, void* deadline) {
    return static_cast<QDeadlineTimer*>(deadline)->hasExpired() ? 0 : 1;
}

/// A connection to the scheduler that Qt's plugin talks to, its waits ending at `deadline`.
Connection connectBefore(QDeadlineTimer& deadline) {
    const auto msec = static_cast<int>(std::max<qint64>(1, deadline.remainingTime()));
    Connection http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                 msec, nullptr),
                    httpClose);
    if (http)
        httpSetTimeout(http.get(), kWaitSlice, waitUntil, &deadline);
    return http;
}

/// The job options Qt's plugin would send for the same printer settings.
class JobOptions {
public:
    explicit JobOptions(const QPrinter& printer) {
        const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
        add("media", printer.pageLayout().pageSize().key().toUtf8());
        if (printer.copyCount() > 1) {
            add("copies", QByteArray::number(printer.copyCount()));
            if (printer.collateCopies())
                add("Collate", "True");
        }
        switch (printer.duplex()) {
        case QPrinter::DuplexNone:
            add("sides", "one-sided");
            break;
        case QPrinter::DuplexAuto:
            add("sides", landscape ? "two-sided-short-edge" : "two-sided-long-edge");
            break;
        case QPrinter::DuplexLongSide:
            add("sides", "two-sided-long-edge");
            break;
        case QPrinter::DuplexShortSide:
            add("sides", "two-sided-short-edge");
            break;
        }
        if (landscape)
            add("landscape", "");
    }
    ~JobOptions() { cupsFreeOptions(m_count, m_options); }
    JobOptions(const JobOptions&) = delete;
    JobOptions& operator=(const JobOptions&) = delete;
    JobOptions(JobOptions&&) = delete;
    JobOptions& operator=(JobOptions&&) = delete;

    int count() const { return m_count; }
    cups_option_t* options() const { return m_options; }

private:
    void add(const char* name, const QByteArray& value) {
        m_count = cupsAddOption(name, value.constData(), m_count, &m_options);
    }

    int m_count = 0;
    cups_option_t* m_options = nullptr;
};

/// A queue of the scheduler, as requests about it name it.
struct Queue {
    QByteArray name;
    QByteArray resource; ///< where requests about it are posted
    QByteArray uri;      ///< its printer-uri
};

Queue queueOf(const QPrinter& printer) {
    Queue queue;
    // A printer's name may add an instance after a slash; the queue is the part before.
    queue.name = printer.printerName().section(u'/', 0, 0).toUtf8();
    queue.resource = "/printers/" + queue.name;
    std::array<char, HTTP_MAX_URI> uri{};
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri.data(), uri.size(), "ipp", nullptr, "localhost",
                     ippPort(), "%s", queue.resource.constData());
    queue.uri = uri.data();
    return queue;
}

/// A request about `queue` from this user; further operation attributes follow.
ipp_t* newRequest(ipp_op_t operation, const Queue& queue) {
    ipp_t* request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 queue.uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    return request;
}

/// Whether the scheduler answered, and granted the request.
bool granted(const Message& response) {
    return response && ippGetStatusCode(response.get()) <= IPP_STATUS_OK_CONFLICTING;
}

bool acceptsJobs(http_t* http, const Queue& queue) {
    ipp_t* request = newRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-is-accepting-jobs");
    const Message response(cupsDoRequest(http, request, queue.resource.constData()), ippDelete);
    ipp_attribute_t* accepting =
        granted(response)
            ? ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN)
            : nullptr;
    return accepting != nullptr && ippGetBoolean(accepting, 0) != 0;
}

/// Sends `pdf` as the one document of `job`. Returns whether the queue took it whole and, in
/// its answer, holds the job in any state but aborted or canceled: waiting, printing, printed,
/// or held until the printer is resumed.
bool sendDocument(http_t* http, const Queue& queue, int job, const char* title,
                  const QString& pdf) {
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return false;
    const Message request(newRequest(IPP_OP_SEND_DOCUMENT, queue), ippDelete);
    ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "document-name", nullptr, title);
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                 CUPS_FORMAT_PDF);
    ippAddBoolean(request.get(), IPP_TAG_OPERATION, "last-document", 1);
    if (cupsSendRequest(http, request.get(), queue.resource.constData(), CUPS_LENGTH_VARIABLE) !=
        HTTP_STATUS_CONTINUE)
        return false;
    bool sent = true;
    while (sent && !file.atEnd()) {
        const QByteArray chunk = file.read(kChunk);
        sent = !chunk.isEmpty() &&
               cupsWriteRequestData(http, chunk.constData(), static_cast<size_t>(chunk.size())) ==
                   HTTP_STATUS_CONTINUE;
    }
    // Read even after a failed write: reading the answer ends the request.
    const Message response(cupsGetResponse(http, queue.resource.constData()), ippDelete);
    ipp_attribute_t* state = sent && granted(response)
                                 ? ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM)
                                 : nullptr;
    if (state == nullptr)
        return false;
    const int value = ippGetInteger(state, 0);
    return value != IPP_JSTATE_ABORTED && value != IPP_JSTATE_CANCELED;
}

} // namespace

bool SchedulerIsSilent(std::chrono::milliseconds timeout) {
    QDeadlineTimer deadline(timeout);
    const Connection http = connectBefore(deadline);
    if (!http)
        return deadline.hasExpired(); // refused at once: no scheduler, nothing to wait for
    // The question Qt asks first, for the default printer.
    const Message response(cupsDoRequest(http.get(), ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/"),
                           ippDelete);
    return !response && deadline.hasExpired();
}

bool PrintsToQueue(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::NativeFormat && printer.isValid() &&
           printer.outputFileName().isEmpty() && !printer.printerName().isEmpty();
}

bool SendToQueue(const QPrinter& printer, const QString& pdf, std::chrono::milliseconds timeout) {
    QDeadlineTimer deadline(timeout);
    const Connection http = connectBefore(deadline);
    if (!http)
        return false;
    const Queue queue = queueOf(printer);
    // Asked first, so that a queue that turns jobs away, or a scheduler that does not answer, is
    // found out before there is a job to leave behind.
    if (!acceptsJobs(http.get(), queue))
        return false;

    const QByteArray title = printer.docName().toUtf8();
    const JobOptions options(printer);
    const int job = cupsCreateJob(http.get(), queue.name.constData(), title.constData(),
                                  options.count(), options.options());
    if (job == 0)
        return false;
    if (sendDocument(http.get(), queue, job, title.constData(), pdf))
        return true;
    // Neither left waiting for its document nor printed from part of one.
    cupsCancelJob2(http.get(), queue.name.constData(), job, 0);
    return false;
}

} // namespace marrowick

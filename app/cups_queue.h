// Handing a page that Qt has written for a CUPS printer to that printer's queue, with every wait
// on the scheduler bounded, and making sure the queue took the job.
#pragma once

#include <QString>

#include <chrono>

class QPrinter;

namespace marrowick {

/// Whether what is painted on `printer` goes to a CUPS queue (one of the system's printers, with
/// no output file) rather than into a file.
bool PrintsToQueue(const QPrinter& printer);

/// Sends `pdf`, a document Qt wrote for `printer`, to `printer`'s queue as one job titled with
/// the printer's document name and carrying its page size, sides, orientation and copies.
/// Returns whether the queue was accepting jobs, took this one whole, and, when it took it, held
/// it neither aborted nor canceled. All waits on the scheduler together end at `timeout`; a
/// scheduler that has not answered by then counts as a failure, and a job it had begun is canceled.
bool SendToQueue(const QPrinter& printer, const QString& pdf, std::chrono::milliseconds timeout);

/// Whether a scheduler is there but does not answer within `timeout` (a stopped or hung cupsd):
/// then building a printer would hold the window for minutes while Qt asks it for the default
/// printer. A scheduler that answers, or none at all, is not silent.
bool SchedulerIsSilent(std::chrono::milliseconds timeout);

} // namespace marrowick

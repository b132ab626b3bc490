// Design files: plain-text JSON holding one design or a list, each an object whose keys are the
// options' names; numbers and texts are both taken, as the option would take them.
#include "document/design_file.h"

#include "analysis/noise_inputs.h"
#include "document/margin_input.h"
#include "document/pump_settings.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace marrowick::document {

namespace {

/// A value as the text a box would hold: numbers in full precision, so they read back exactly.
std::optional<QString> textOf(const QJsonValue& value) {
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    return std::nullopt;
}

/// The first version with the one charge pump and the reference at its own frequency.
constexpr int kFirstOnePumpVersion = 3;

bool readFormatVersion(const QJsonValue& value, QString& error) {
    const double version = value.toDouble(-1);
    if (!value.isDouble() || version < 1 || version != std::floor(version)) {
        error = QStringLiteral("\"%1\" must be a whole number from 1").arg(kFormatVersionKey);
        return false;
    }
    if (version > kDesignFormatVersion) {
        error = QStringLiteral("it was written by a newer Marrowick (format version %1; this one "
                               "reads versions up to %2)")
                    .arg(version, 0, 'f', 0)
                    .arg(kDesignFormatVersion);
        return false;
    }
    return true;
}

std::optional<DesignInput> designOf(const QJsonValue& entry, QString& error,
                                    const AnalysisSettings& base) {
    if (!entry.isObject()) {
        error = QStringLiteral("a design must be an object of names and values");
        return std::nullopt;
    }
    const QJsonObject object = entry.toObject();
    QMap<QString, QString> values;
    AnalysisSettings settings;
    // An entry of no version is one written by hand for an earlier version, or by one.
    bool earlier = true;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() == QLatin1String(kFormatVersionKey)) {
            if (!readFormatVersion(it.value(), error))
                return std::nullopt;
            earlier = it.value().toDouble() < kFirstOnePumpVersion;
            continue;
        }
        if (IsSettingsKey(it.key())) {
            if (!ReadSettingsKey(it.key(), it.value(), settings, error))
                return std::nullopt;
            continue;
        }
        const auto text =
            it.key() == QLatin1String(margin_keys::kLockedParts) && it.value().isObject()
                ? std::optional(LockedPartsText(it.value().toObject()))
                : textOf(it.value());
        if (!text) {
            error = QStringLiteral("\"%1\" must be a number or a text").arg(it.key());
            return std::nullopt;
        }
        values.insert(it.key(), *text);
    }
    auto design = DesignInputFrom(values, error);
    if (!design)
        return design;
    ResolveEarlierPump(settings, earlier ? PumpSource::EarlierFile : PumpSource::File, base);
    // Before version 3 a reference profile without its frequency was at the detector's.
    const AnalysisInputRow* referenceHz = FindAnalysisInput(InputGroup::Noise, "reference_hz");
    if (earlier && !settings.catalogued.contains(referenceHz) &&
        !base.catalogued.contains(referenceHz))
        settings.catalogued[referenceHz] = std::monostate();
    // Before the generator was named, every file's boards were mt19937_64's.
    const AnalysisInputRow* generator = FindAnalysisInput(InputGroup::MonteCarlo, "generator");
    if (!settings.catalogued.contains(generator) && !base.catalogued.contains(generator))
        settings.catalogued[generator] = double(analysis::TrialGenerator::MersenneTwister64);
    const AnalysisSettings merged = SettingsOver(settings, base);
    // The margin design beside the window's is a design value, not a setting of the analysis.
    const auto margin = design->analysis.margin;
    design->analysis = InputsOf(merged);
    design->analysis.margin = margin;
    design->simulate = SimulationAsked(merged);
    // Each noise value was checked alone; the entry's and the options' together once more.
    if (const auto problem = analysis::NoiseInputsProblem(design->analysis.noise)) {
        error = QString::fromStdString(*problem);
        return std::nullopt;
    }
    return design;
}

} // namespace

/// A regular file's list as its check found it: read again, it must be the same file.
class DesignListFile {
public:
    QString path;
    qint64 size = 0;
    qsizetype count = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;

    /// True when `file` (open) still has the size and modification time it had at the check.
    bool unchanged(const QFile& file) const {
        struct stat now {};
        return ::fstat(file.handle(), &now) == 0 && now.st_size == size &&
               now.st_mtim.tv_sec == modifiedSeconds && now.st_mtim.tv_nsec == modifiedNanoseconds;
    }
};

namespace {

/// The reader's buffer to begin with; an entry longer than it grows it.
constexpr qsizetype kListBuffer = qsizetype(4) << 20;

/// Up to `size` bytes of `file` at `offset` into `into`: the count read, short at its end or on
/// an error.
qint64 readAt(const QFile& file, qint64 offset, char* into, qint64 size) {
    qint64 read = 0;
    while (read < size) {
        const ssize_t got =
            ::pread(file.handle(), into + read, std::size_t(size - read), off_t(offset + read));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        read += got;
    }
    return read;
}

QString changedError(const QString& path) {
    return path + QStringLiteral(": the file changed while it was read");
}

/// The whole document's parse fault, as the list's error.
QString notJson(const QJsonParseError& parseError, qsizetype offset) {
    return QStringLiteral("not JSON (%1 at offset %2)")
        .arg(parseError.errorString())
        .arg(offset + parseError.offset);
}

/// The value of an entry's text, parsed alone: an object as it is, anything else inside a list
/// of its own; empty, with `error` the fault at its place in the file, when it is no JSON.
std::optional<QJsonValue> valueOfText(const DesignEntry& entry, QString& error) {
    QJsonParseError parseError;
    if (entry.text.startsWith('{')) {
        const QJsonDocument document = QJsonDocument::fromJson(
            QByteArray::fromRawData(entry.text.data(), entry.text.size()), &parseError);
        if (document.isNull()) {
            error = notJson(parseError, entry.offset);
            return std::nullopt;
        }
        return document.object();
    }
    const QJsonDocument document =
        QJsonDocument::fromJson('[' + entry.text.toByteArray() + ']', &parseError);
    if (document.isNull()) {
        error = notJson(parseError, entry.offset - 1);
        return std::nullopt;
    }
    return document.array().at(0);
}

} // namespace

qsizetype DesignList::size() const {
    return m_file ? m_file->count : m_entries.size();
}

std::optional<DesignInput> DesignList::at(qsizetype index, QString& error) const {
    if (!m_file)
        return DesignOfEntry(m_entries.at(index), index, error);
    Reader entries = reader();
    for (qsizetype i = 0; i < index; ++i)
        entries.next();
    const DesignEntry entry = entries.next();
    if (!entries.error().isEmpty()) {
        error = entries.error();
        return std::nullopt;
    }
    return DesignOfEntry(entry, index, error);
}

QJsonValue DesignList::entry(qsizetype index) const {
    if (!m_file)
        return m_entries.at(index);
    Reader entries = reader();
    for (qsizetype i = 0; i < index; ++i)
        entries.next();
    QString unused;
    const DesignEntry entry = entries.next();
    if (entry.text.isEmpty())
        return {};
    return valueOfText(entry, unused).value_or(QJsonValue());
}

DesignList::Reader DesignList::reader() const {
    return Reader(*this);
}

DesignList::Reader::Reader(const DesignList& list)
    : m_list(&list) {
    if (!list.m_file)
        return;
    m_file = std::make_shared<QFile>(list.m_file->path);
    if (!m_file->open(QIODevice::ReadOnly) || changed())
        m_error = changedError(list.m_file->path);
}

bool DesignList::Reader::changed() {
    return !m_list->m_file->unchanged(*m_file);
}

bool DesignList::Reader::refill(qsizetype keptFrom) {
    const qint64 size = m_list->m_file->size;
    const qsizetype kept = m_buffer.size() - keptFrom;
    // The part not yet handed out moves to the front; an entry as long as the buffer grows it.
    if (keptFrom > 0)
        std::memmove(m_buffer.data(), m_buffer.constData() + keptFrom, std::size_t(kept));
    m_bufferStart += keptFrom;
    const qsizetype capacity = std::max(kListBuffer, kept < kListBuffer ? kListBuffer : 2 * kept);
    const qint64 wanted = std::min<qint64>(capacity - kept, size - m_bufferStart - kept);
    if (wanted <= 0 || changed()) {
        m_error = changedError(m_list->m_file->path);
        return false;
    }
    m_buffer.resize(kept + wanted);
    if (readAt(*m_file, m_bufferStart + kept, m_buffer.data() + kept, wanted) != wanted) {
        m_error = changedError(m_list->m_file->path);
        return false;
    }
    return true;
}

DesignEntry DesignList::Reader::next() {
    if (!m_list->m_file) {
        if (m_index == m_list->m_entries.size())
            return {};
        return {{}, 0, m_list->m_entries.at(m_index++)};
    }
    if (!m_error.isEmpty() || m_index == m_list->m_file->count)
        return {};
    const qint64 size = m_list->m_file->size;
    while (!m_started) {
        const qsizetype open = m_buffer.indexOf('[');
        if (open >= 0) {
            m_started = true;
            m_scan = ListEntries(m_buffer, open + 1);
        } else if (!refill(m_buffer.size()))
            return {};
    }
    for (;;) {
        const QByteArrayView text = m_scan.next();
        const bool wholeFile = m_bufferStart + m_buffer.size() == size;
        // An entry is whole when something follows it in the buffer: a ']' or ',' at least.
        if (!text.isEmpty() && (m_scan.position() < m_buffer.size() || wholeFile)) {
            ++m_index;
            return {text, m_bufferStart + (text.data() - m_buffer.constData()), {}};
        }
        if (text.isEmpty() && (m_scan.position() < m_buffer.size() || wholeFile)) {
            // The list ended before its checked count: the file is not the one checked.
            m_error = changedError(m_list->m_file->path);
            return {};
        }
        const qsizetype from =
            text.isEmpty() ? m_scan.position() : text.data() - m_buffer.constData();
        if (!refill(from))
            return {};
        m_scan = ListEntries(m_buffer, 0);
    }
}

std::optional<DesignInput> DesignOfEntry(const QJsonValue& entry, qsizetype index, QString& error,
                                         const AnalysisSettings& base) {
    QString fault;
    auto design = designOf(entry, fault, base);
    if (!design)
        error = QStringLiteral("design %1: %2").arg(index + 1).arg(fault);
    return design;
}

std::optional<DesignInput> DesignOfEntry(const DesignEntry& entry, qsizetype index, QString& error,
                                         const AnalysisSettings& base) {
    if (entry.text.isEmpty())
        return DesignOfEntry(entry.value, index, error, base);
    const auto value = valueOfText(entry, error);
    if (!value)
        return std::nullopt;
    return DesignOfEntry(*value, index, error, base);
}

std::optional<DesignList> ParseDesignList(const QByteArray& text, QString& error) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (document.isNull()) {
        error = QStringLiteral("not JSON (%1 at offset %2)")
                    .arg(parseError.errorString())
                    .arg(parseError.offset);
        return std::nullopt;
    }
    DesignList list;
    if (document.isArray())
        list.m_entries = document.array();
    else
        list.m_entries.append(document.object());
    if (list.m_entries.isEmpty()) {
        error = QStringLiteral("the file lists no design");
        return std::nullopt;
    }
    return list;
}

std::optional<QList<DesignInput>> ParseDesignFile(const QByteArray& text, QString& error) {
    const auto list = ParseDesignList(text, error);
    if (!list)
        return std::nullopt;
    QList<DesignInput> designs;
    designs.reserve(list->size());
    for (qsizetype i = 0; i < list->size(); ++i) {
        auto design = list->at(i, error);
        if (!design)
            return std::nullopt;
        designs.append(std::move(*design));
    }
    return designs;
}

std::optional<DesignInput> ParseSingleDesign(const QByteArray& text, QString& error) {
    const auto list = ParseDesignList(text, error);
    if (!list)
        return std::nullopt;
    if (list->size() != 1) {
        error =
            QStringLiteral("it lists %1 designs; the window opens a file of one").arg(list->size());
        return std::nullopt;
    }
    QString fault;
    auto design = designOf(list->entry(0), fault, {});
    if (!design)
        error = fault;
    return design;
}

std::optional<QByteArray> ReadDesignText(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    const QString tooLarge = QStringLiteral("%1 is larger than a design file may be (%2 MiB)")
                                 .arg(path)
                                 .arg(kLargestDesignFile / (qint64(1024) * 1024));
    // A regular file tells its size; a device or a pipe is read no further than the limit.
    if (!file.isSequential() && file.size() > kLargestDesignFile) {
        error = tooLarge;
        return std::nullopt;
    }
    QByteArray text;
    while (text.size() <= kLargestDesignFile) {
        const QByteArray chunk =
            file.read(std::min<qint64>(qint64(1) << 20, kLargestDesignFile + 1 - text.size()));
        if (chunk.isEmpty())
            break; // the end of the file, or an error, told below
        text += chunk;
    }
    if (text.size() > kLargestDesignFile) {
        error = tooLarge;
        return std::nullopt;
    }
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return text;
}

std::optional<DesignList> ReadDesignList(const QString& path, QString& error) {
    // A regular file of a list the check takes is read an entry at a time; any other, whole.
    {
        QFile file(path);
        struct stat before {};
        if (file.open(QIODevice::ReadOnly) && !file.isSequential() &&
            ::fstat(file.handle(), &before) == 0 && S_ISREG(before.st_mode) && before.st_size > 0 &&
            before.st_size <= kLargestDesignFile) {
            auto checked = std::make_shared<DesignListFile>();
            checked->path = path;
            checked->size = before.st_size;
            checked->modifiedSeconds = before.st_mtim.tv_sec;
            checked->modifiedNanoseconds = before.st_mtim.tv_nsec;
            const auto count =
                CheckedListLength(checked->size, [&file](qint64 offset, char* into, qint64 size) {
                    return readAt(file, offset, into, size);
                });
            if (!checked->unchanged(file)) {
                error = changedError(path);
                return std::nullopt;
            }
            if (count) {
                if (*count == 0) {
                    error = path + QStringLiteral(": the file lists no design");
                    return std::nullopt;
                }
                checked->count = *count;
                DesignList list;
                list.m_file = std::move(checked);
                return list;
            }
        }
    }
    const auto text = ReadDesignText(path, error);
    if (!text)
        return std::nullopt;
    auto designs = ParseDesignList(*text, error);
    if (!designs)
        error = path + QStringLiteral(": ") + error;
    return designs;
}

} // namespace marrowick::document

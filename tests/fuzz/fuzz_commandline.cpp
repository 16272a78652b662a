#include "clock.h"
#include "commandline.h"
#include "fuzzing.h"
#include "profilestore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSettings>

#include <algorithm>
#include <cstdio>
#include <optional>

// The input is the program's arguments, one a line, then after an empty line the settings file
// that --report, --upcoming and --calendar read. Whatever the line, the answer goes to one
// stream only, standard output on success and standard error on failure, and carries no control
// character but the line break; the calendar is a well-formed iCalendar text instead. --between
// with two dates counts the days between them, and --upcoming lists the soonest first, within
// its days.

namespace {

QString home;
// What --help and --version answer.
QStringList helpAndVersion;

void quiet(QtMsgType, const QMessageLogContext &, const QString &) { }

// How many profiles the file claims, read as the store reads it. The program's own read must
// find nothing of this one kept by the toolkit, so the file is read here under another name,
// with the toolkit's warnings of values it cannot build left for that read to give.
int profilesClaimed(const QString &fileName)
{
    const QtMessageHandler previous = qInstallMessageHandler(quiet);
    QSettings settings(fileName, QSettings::IniFormat);
    settings.allKeys();
    const int claimed = settings.value(QStringLiteral("main/tab_count"), 0).toInt();
    qInstallMessageHandler(previous);
    return claimed;
}

// What the call writes to a stream. glibc's standard streams are variables that may be set.
class Capture
{
public:
    explicit Capture(std::FILE *&stream)
        : stream(stream)
        , saved(stream)
    {
        stream = open_memstream(&buffer, &size);
    }
    ~Capture() { std::free(buffer); }

    QByteArray bytes()
    {
        std::fclose(stream);
        stream = saved;
        return QByteArray(buffer, qsizetype(size));
    }

private:
    std::FILE *&stream;
    std::FILE *saved;
    char *buffer = nullptr;
    std::size_t size = 0;
};

// Every control character and line or paragraph separator is in the Basic Multilingual Plane,
// so the UTF-16 units are looked at one by one: a surrogate is none of them.
bool printable(const QString &text)
{
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        // Most of what is written is printable ASCII, which needs no look-up.
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
            return false;
        }
        const QChar::Category category = c.category();
        return c != u'\n'
               && (category == QChar::Other_Control || category == QChar::Separator_Line
                   || category == QChar::Separator_Paragraph);
    });
}

// Content lines of at most 75 octets ended by CRLF, folded lines going on after a space, and
// no control character but the tab in what they hold: the UTF-8 of whole characters, each
// line on its own.
bool wellFormedCalendar(const QByteArray &text)
{
    if (!text.startsWith("BEGIN:VCALENDAR\r\n") || !text.endsWith("END:VCALENDAR\r\n")) {
        return false;
    }
    static const QRegularExpression contentLine(QStringLiteral("^[A-Z-]+(;[^:]*)?:"));
    QByteArray unfolded;
    const QList<QByteArray> lines = text.chopped(2).split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (i + 1 < lines.size()) {
            if (!line.endsWith('\r')) {
                return false;
            }
            line.chop(1);
        }
        QString decoded = QString::fromUtf8(line);
        if (line.size() > 75 || decoded.toUtf8() != line
            || !printable(decoded.remove(u'\t').remove(u'\n')) || line.contains('\n')) {
            return false;
        }
        if (line.startsWith(' ')) {
            unfolded += line.mid(1);
            continue;
        }
        if (!unfolded.isEmpty() && !contentLine.match(QString::fromUtf8(unfolded)).hasMatch()) {
            return false;
        }
        unfolded = line;
    }
    return contentLine.match(QString::fromUtf8(unfolded)).hasMatch();
}

// The days left on each line of --upcoming, or none where a line does not say them. The first
// column, the date, may have spaces of its own, but the countdown comes before the title.
std::optional<QList<int>> daysLeft(const QString &text)
{
    static const QRegularExpression countdown(QStringLiteral(" (today|tomorrow|in (\\d+) days)  "));
    QList<int> days;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = countdown.match(line);
        if (!match.hasMatch()) {
            return std::nullopt;
        }
        days.append(match.captured(1) == QLatin1String("today")      ? 0
                    : match.captured(1) == QLatin1String("tomorrow") ? 1
                                                                     : match.captured(2).toInt());
    }
    return days;
}

QDate plainIsoDate(const QString &text)
{
    return text.size() == 10 ? QDate::fromString(text, QStringLiteral("yyyy-MM-dd")) : QDate();
}

} // namespace

int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    home = Fuzzing::makePrivateHome();
    qputenv("LC_ALL", "C.UTF-8");
    // As the program answers --report: on the smallest platform, which draws nowhere.
    qputenv("QT_QPA_PLATFORM", "minimal");
    new QGuiApplication(*argc, *argv);
    Clock::setNow(QDateTime(QDate(2026, 12, 18), QTime(12, 0)));
    for (const char *option : {"--help", "--version"}) {
        Capture output(stdout);
        CommandLine::answer({QStringLiteral("tavrin"), QString::fromLatin1(option)});
        helpAndVersion.append(QString::fromUtf8(output.bytes()));
    }
    return 0;
}

int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input = Fuzzing::bytes(data, size);
    const qsizetype argumentsEnd = input.indexOf("\n\n");
    QStringList arguments = {QStringLiteral("tavrin")};
    for (const QByteArray &line :
         (argumentsEnd < 0 ? input : input.left(argumentsEnd)).split('\n')) {
        arguments.append(QString::fromUtf8(line));
    }
    // A home of its own each time: settings objects share what they read of a file, and could
    // take one rewritten within the same millisecond for the file they read before.
    static int serial = 0;
    const QString runHome = home + QStringLiteral("/%1").arg(++serial);
    qputenv("HOME", QFile::encodeName(runHome));
    if (argumentsEnd >= 0) {
        QDir().mkpath(QFileInfo(ProfileStore::defaultFileName()).absolutePath());
        const QString claims = runHome + QStringLiteral("/claims.ini");
        {
            QFile file(claims);
            Fuzzing::check(file.open(QIODevice::WriteOnly), "the settings file can be written");
            file.write(input.mid(argumentsEnd + 2));
        }
        if (profilesClaimed(claims) > Fuzzing::maxProfilesClaimed) {
            QDir(runHome).removeRecursively();
            return -1;
        }
        Fuzzing::check(QFile::rename(claims, ProfileStore::defaultFileName()),
                       "the settings file can be put in place");
    }

    Capture output(stdout);
    Capture error(stderr);
    const std::optional<int> status = CommandLine::answer(arguments);
    const QByteArray bytes = output.bytes();
    const QString written = QString::fromUtf8(bytes);
    const QString failed = QString::fromUtf8(error.bytes());
    QDir(runHome).removeRecursively();

    // The help and the version come before the calendar or the list where the line also asks
    // for them.
    const bool helpOrVersion = helpAndVersion.contains(written);
    // After "--" every argument is a value, whatever it spells.
    const QStringList options = arguments.mid(0, arguments.indexOf(QStringLiteral("--")));
    const bool calendar
            = status == 0 && options.contains(QLatin1String("--calendar")) && !helpOrVersion;
    if (calendar) {
        Fuzzing::check(wellFormedCalendar(bytes), "a well-formed calendar", written);
    }
    Fuzzing::check((calendar || printable(written)) && printable(failed), "no control characters",
                   written + failed);
    if (!status) {
        Fuzzing::check(written.isEmpty() && failed.isEmpty(), "the window's start says nothing");
        return 0;
    }
    // A list of anniversaries may have nothing to list.
    const bool upcoming = arguments.value(1) == QLatin1String("--upcoming") && !helpOrVersion;
    Fuzzing::check(*status == 0 ? (upcoming || !written.isEmpty()) && failed.isEmpty()
                                : *status == 1 && written.isEmpty() && !failed.isEmpty(),
                   "one stream answers, as the status says", written + failed);
    if (upcoming && *status == 0) {
        const std::optional<QList<int>> days = daysLeft(written);
        // The days given are the one argument of digits alone, 30 where there is none; the
        // option itself may come again.
        static const QRegularExpression number(QStringLiteral("^[0-9]+$"));
        const QStringList given = arguments.mid(2).filter(number);
        const int within = given.isEmpty() ? 30 : given.constFirst().toInt();
        Fuzzing::check(days && std::is_sorted(days->cbegin(), days->cend())
                               && (days->isEmpty() || days->constLast() <= within),
                       "the soonest first, within the days", written);
    }
    const QDate start = plainIsoDate(arguments.value(2));
    const QDate end = plainIsoDate(arguments.value(3));
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--between") && start.isValid()
        && end.isValid()) {
        // The window's editors take no earlier date.
        const bool taken = start >= ProfileStore::firstDate() && end >= ProfileStore::firstDate();
        Fuzzing::check((*status == 0) == (taken && start <= end),
                       "an end before the start, or a date the window refuses, fails");
        // The fourth line is the days alone, grouped as the language does.
        QString days = written.split(u'\n').value(3);
        days.removeIf([](QChar c) { return !c.isDigit(); });
        Fuzzing::check(*status != 0 || days == QString::number(start.daysTo(end)),
                       "the days between are counted", written);
    }
    return 0;
}

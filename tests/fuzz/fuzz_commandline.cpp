#include "clock.h"
#include "commandline.h"
#include "fuzzing.h"
#include "profilestore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>

// The input is the program's arguments, one a line, then after an empty line the settings file
// that --report reads. Whatever the line, the answer goes to one stream only, standard output
// on success and standard error on failure, and carries no control character but the line
// break. --between with two dates counts the days between them.

namespace {

QString home;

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

    QString text()
    {
        std::fclose(stream);
        stream = saved;
        return QString::fromUtf8(buffer, qsizetype(size));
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
        const QChar::Category category = c.category();
        return c != u'\n'
               && (category == QChar::Other_Control || category == QChar::Separator_Line
                   || category == QChar::Separator_Paragraph);
    });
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
        QFile file(ProfileStore::defaultFileName());
        Fuzzing::check(file.open(QIODevice::WriteOnly), "the settings file can be written");
        file.write(input.mid(argumentsEnd + 2));
    }

    Capture output(stdout);
    Capture error(stderr);
    const std::optional<int> status = CommandLine::answer(arguments);
    const QString written = output.text();
    const QString failed = error.text();
    QDir(runHome).removeRecursively();

    Fuzzing::check(printable(written) && printable(failed), "no control characters",
                   written + failed);
    if (!status) {
        Fuzzing::check(written.isEmpty() && failed.isEmpty(), "the window's start says nothing");
        return 0;
    }
    Fuzzing::check(*status == 0 ? !written.isEmpty() && failed.isEmpty()
                                : *status == 1 && written.isEmpty() && !failed.isEmpty(),
                   "one stream answers, as the status says", written + failed);
    const QDate start = plainIsoDate(arguments.value(2));
    const QDate end = plainIsoDate(arguments.value(3));
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--between") && start.isValid()
        && end.isValid()) {
        Fuzzing::check((*status == 0) == (start <= end), "an end before the start fails");
        // The fourth line is the days alone, grouped as the language does.
        QString days = written.split(u'\n').value(3);
        days.removeIf([](QChar c) { return !c.isDigit(); });
        Fuzzing::check(*status != 0 || days == QString::number(start.daysTo(end)),
                       "the days between are counted", written);
    }
    return 0;
}

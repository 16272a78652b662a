#include "dateedit.h"
#include "datetext.h"
#include "fuzzing.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

// The input is a locale's name on the first line and a text pasted into a date editor after
// it; a name that is none of the locales picks one by its bytes. In every locale a date written
// in the editor's format reads back as that date, and the pasted text either spells a date,
// which the editor takes, or leaves the date it held; a save then takes no other. Return then
// shows the date held. Typed key by key, the text is saved before the typing ends: the save
// takes what the text shown spells, and leaves it as typed.

namespace {

QList<QLocale> locales;
QList<QByteArray> names;
DateEdit *editor = nullptr;

const QLocale &localeNamed(const QByteArray &name)
{
    if (const qsizetype named = names.indexOf(name); named >= 0) {
        return locales.at(named);
    }
    quint32 sum = 0;
    for (const char c : name) {
        sum = sum * 31 + quint8(c);
    }
    return locales.at(qsizetype(sum % quint32(locales.size())));
}

} // namespace

int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzzing::makePrivateHome();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                       QLocale::AnyTerritory);
    for (const QLocale &locale : locales) {
        names.append(locale.name().toUtf8());
    }
    editor = new DateEdit;
    editor->setLastTwoDigitYear(2029);
    return 0;
}

int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input = Fuzzing::bytes(data, size);
    const qsizetype lineEnd = input.indexOf('\n');
    const QLocale &locale = localeNamed(lineEnd < 0 ? input : input.left(lineEnd));
    const QString pasted = lineEnd < 0 ? QString() : QString::fromUtf8(input.mid(lineEnd + 1));

    const QDate first = editor->minimumDate();
    const QDate last = editor->maximumDate();
    const QDate held = first.addDays(qint64(qHash(input, 0) % size_t(first.daysTo(last) + 1)));
    editor->setLocale(locale);
    const QString format = editor->displayFormat();
    const DateText reader(format, locale, editor->lastTwoDigitYear(), first, last);
    const QString written
            = reader.isNumeric() ? locale.toString(held, format) : held.toString(Qt::ISODate);
    const DateText::Reading reading = reader.read(written);
    Fuzzing::check(reading.state == DateText::State::Date && reading.date == held,
                   "a written date reads back", locale.name() + QLatin1Char(' ') + written);

    editor->setDate(held);
    // Nothing selected, so that the paste replaces the whole date.
    QKeyEvent toEnd(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QCoreApplication::sendEvent(editor, &toEnd);
    QGuiApplication::clipboard()->setText(pasted);
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::sendEvent(editor, &paste);
    // Formats with names in them are read by the toolkit's editor, by rules of its own.
    if (reader.isNumeric()) {
        const DateText::Reading typed = reader.read(pasted);
        const QDate expected = typed.state == DateText::State::Date ? typed.date : held;
        Fuzzing::check(editor->date() == expected, "a paste takes the date it spells or none",
                       locale.name() + QLatin1Char(' ') + editor->text());
    }
    // A save or a copy while the text shows takes nothing the paste left, and leaves the text.
    const QDate taken = editor->date();
    const QString shown = editor->text();
    editor->takeTypedDate();
    Fuzzing::check(editor->date() == taken && editor->text() == shown,
                   "a save takes no more than the paste", locale.name() + QLatin1Char(' ') + shown);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(editor, &enter);
    Fuzzing::check(editor->text() == locale.toString(editor->date(), format),
                   "Return shows the date held", editor->text());

    // The same text typed key by key from the start, then saved before the typing ends: the
    // save takes the date that the text shown spells, or keeps the one held, and leaves the text.
    if (reader.isNumeric()) {
        editor->setDate(held);
        QKeyEvent toStart(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
        QCoreApplication::sendEvent(editor, &toStart);
        for (const QChar c : QStringView(pasted).left(40)) {
            if (c.isPrint()) {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QCoreApplication::sendEvent(editor, &key);
            }
        }
        const QDate before = editor->date();
        const QString typed = editor->text();
        editor->takeTypedDate();
        const DateText::Reading spelt = reader.read(typed);
        Fuzzing::check(
                editor->date() == (spelt.state == DateText::State::Date ? spelt.date : before)
                        && editor->text() == typed,
                "a save takes the date typed, and leaves the text",
                locale.name() + QLatin1Char(' ') + typed);
        QCoreApplication::sendEvent(editor, &enter);
    }
    return 0;
}

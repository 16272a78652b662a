#include "fuzzing.h"
#include "profilelistpopup.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>

// The input is the profiles' titles, one a line, then after an empty line the text typed into
// the list's search field. Whatever both hold, the list shows exactly the entries whose title
// holds the typed text, on one line each; a heading shows only above an entry shown, the line
// that says nothing matches only where none is; and Return chooses the entry highlighted, which
// is one shown, or nothing when none is.

namespace {

ProfileListPopup *popup = nullptr;
QLineEdit *search = nullptr;
QTreeWidget *list = nullptr;

void press(Qt::Key key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(search, &event);
}

bool onOneLine(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph) {
            return false;
        }
    }
    return true;
}

} // namespace

int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzzing::makePrivateHome();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    popup = new ProfileListPopup(nullptr);
    search = popup->findChild<QLineEdit *>();
    list = popup->findChild<QTreeWidget *>();
    return 0;
}

int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input = Fuzzing::bytes(data, size);
    const qsizetype end = input.indexOf("\n\n");
    QStringList titles = QString::fromUtf8(end < 0 ? input : input.left(end)).split(u'\n');
    // As many as the window holds.
    titles = titles.mid(0, 300);
    const QString typed = end < 0 ? QString() : QString::fromUtf8(input.mid(end + 2));

    // Every third profile has its anniversary soon, and one of them is where the user is.
    QStringList notes;
    QList<ProfileListPopup::Featured> featured;
    for (int i = 0; i < titles.size(); ++i) {
        notes.append(QStringLiteral("in %1 days").arg(i));
        if (i % 3 == 0) {
            featured.append({i, QStringLiteral("1/%1/2027").arg(i % 28 + 1)});
        }
    }
    const int current = int(qHash(input, 0) % size_t(titles.size() + 1)) - 1;
    popup->setEntries(titles, notes, current, featured, QStringLiteral("Coming up"));
    search->clear();
    search->insert(typed);
    const QString filter = search->text();

    bool anyShown = false;
    bool headingShown = true;
    bool entryBelowHeading = true;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = list->topLevelItem(i);
        const QString title = row->text(0);
        Fuzzing::check(onOneLine(title), "a title stays on its line", title);
        const bool entry = row->flags() & Qt::ItemIsSelectable;
        if (!entry && row->flags() == Qt::ItemIsEnabled) {
            Fuzzing::check(entryBelowHeading, "a heading heads an entry shown", filter);
            headingShown = !row->isHidden();
            entryBelowHeading = !headingShown;
            continue;
        }
        if (!entry) {
            continue;
        }
        Fuzzing::check(row->isHidden() != title.contains(filter, Qt::CaseInsensitive),
                       "an entry shows exactly when its title holds the text",
                       title + QLatin1Char('|') + filter);
        if (!row->isHidden()) {
            Fuzzing::check(headingShown, "an entry shown stands under its heading", filter);
            anyShown = true;
            entryBelowHeading = true;
        }
    }
    Fuzzing::check(entryBelowHeading, "the last heading heads an entry shown", filter);
    const QTreeWidgetItem *nothing = list->topLevelItem(list->topLevelItemCount() - 1);
    Fuzzing::check(nothing->isHidden() == anyShown, "the note of no match shows alone", filter);

    press(Qt::Key_Down);
    press(Qt::Key_PageDown);
    press(Qt::Key_Up);
    const QTreeWidgetItem *highlighted = list->currentItem();
    Fuzzing::check(anyShown == (highlighted != nullptr), "an entry is highlighted if one shows",
                   filter);
    if (highlighted) {
        Fuzzing::check(!highlighted->isHidden() && (highlighted->flags() & Qt::ItemIsSelectable),
                       "the highlight is on an entry shown", filter);
    }
    QList<int> chosen;
    const QMetaObject::Connection choice = QObject::connect(
            popup, &ProfileListPopup::chosen, [&chosen](int entry) { chosen.append(entry); });
    press(Qt::Key_Return);
    QObject::disconnect(choice);
    if (highlighted) {
        Fuzzing::check(chosen.size() == 1, "Return chooses the highlighted entry", filter);
        const int index = chosen.at(0);
        Fuzzing::check(index >= 0 && index < titles.size()
                               && highlighted->data(0, Qt::UserRole).toInt() == index,
                       "the entry chosen is the one highlighted", filter);
    } else {
        Fuzzing::check(chosen.isEmpty(), "Return chooses nothing where nothing shows", filter);
    }
    return 0;
}

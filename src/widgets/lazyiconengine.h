#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <functional>

// An icon of picture files, each read the first time a picture is asked of it. QIcon::addFile()
// reads every file as it is added, though a window at one scale paints from one size only.
//
// The pictures are those of a QIcon with every file added: each request is answered from the
// file that such an icon would choose, which the sizes given with the files tell without reading
// any, by a QIcon of the files read so far, which scales the picture, makes the modes that have
// no file of their own and caches the result as it does for any icon. That icon, holding the
// chosen file and only others of those added, chooses the same one.
class LazyIconEngine : public QIconEngine
{
public:
    using Reader = std::function<QPixmap(const QString &path)>;

    // Reads the files through read.
    explicit LazyIconEngine(Reader read);
    ~LazyIconEngine() override;

    // Adds the file at fileName, whose picture has the given size, for mode and state; nothing is
    // read yet. A file given without its size is left out, as the size is what tells which file
    // a request needs.
    void addFile(const QString &fileName, const QSize &size, QIcon::Mode mode,
                 QIcon::State state) override;

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;
    QString key() const override;
    QIconEngine *clone() const override;

private:
    struct File
    {
        QString path;
        QSize size;
        QIcon::Mode mode;
        QIcon::State state;
        bool loaded;
    };

    LazyIconEngine(const LazyIconEngine &other);

    // The index of the file a QIcon of all files paints a request from, or -1 when none is left.
    qsizetype bestFile(const QSize &size, QIcon::Mode mode, QIcon::State state) const;
    qsizetype bestOf(const QSize &size, QIcon::Mode mode, QIcon::State state) const;
    void readFor(const QSize &size, QIcon::Mode mode, QIcon::State state);

    Reader read;
    QList<File> files;
    QIcon pictures;
};

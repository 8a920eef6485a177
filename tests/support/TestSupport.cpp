/*
 * Test helpers over Qt that find a push button by its caption, write and read whole files, turn a
 * local path into a "file" URI, and check the one message a RecordingApplication has recorded. The
 * file helpers report failure through their return value (false, an empty path or empty bytes), so
 * tests can compare results directly.
 */
#include "TestSupport.h"

#include "common/Path.h"
#include "orra/RecordingApplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

QPushButton* Button(const QWidget* widget, const QString& text)
{
    for (QPushButton* button : widget->findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // mkpath runs before open so the file's folder exists; a write that stores fewer bytes than
    // given counts as a failure.
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly) &&
           file.write(bytes) == bytes.size();
}

QString WriteFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder.filePath(name);
    return WriteFile(path, bytes) ? path : QString();
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

URI FileURI(const QString& path)
{
    return URIFromPath(Path(path.toStdWString(), std::wstring()), "file");
}

void VerifyReported(const Orra::RecordingApplication& application, const QString& text)
{
    // QCOMPARE returns from this function when it fails, so front() is only reached when exactly
    // one message was recorded.
    QCOMPARE(application.Messages().size(), std::size_t(1));
    const Orra::RecordingApplication::Message& message = application.Messages().front();
    QCOMPARE(QString::fromStdWString(message.text), text);
    QCOMPARE(message.kind, 8);
    QCOMPARE(message.buttons, 0);
    QVERIFY(message.title.empty() && message.detail.empty() && message.helpTopic.empty());
    QCOMPARE(message.modality, 1);
}

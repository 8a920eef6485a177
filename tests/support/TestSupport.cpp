#include "TestSupport.h"

#include "common/Path.h"
#include "orra/RecordingApplication.h"

#include <QPushButton>
#include <QtTest>

QPushButton* Button(const QWidget* widget, const QString& text)
{
    for (QPushButton* button : widget->findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

URI FileURI(const QString& path)
{
    return URIFromPath(Path(path.toStdWString(), std::wstring()), "file");
}

void VerifyReported(const Orra::RecordingApplication& application, const QString& text)
{
    QCOMPARE(application.Messages().size(), std::size_t(1));
    const Orra::RecordingApplication::Message& message = application.Messages().front();
    QCOMPARE(QString::fromStdWString(message.text), text);
    QCOMPARE(message.kind, 8);
    QCOMPARE(message.buttons, 0);
    QVERIFY(message.title.empty() && message.detail.empty() && message.helpTopic.empty());
    QCOMPARE(message.modality, 1);
}

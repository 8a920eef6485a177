/*
 * A top-level window around one text browser showing local help pages; its title follows the page
 * on show, including pages reached through links.
 */
#include "app/shell/HelpViewer.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

HelpViewer::HelpViewer(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_browser(new QTextBrowser(this))
{
    setWindowTitle(QStringLiteral("orra-host Help"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    // Links to outside resources open in the system's browser instead of loading here.
    m_browser->setOpenExternalLinks(true);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] { setWindowTitle(m_browser->documentTitle()); });
    resize(640, 560);
}

HelpViewer::~HelpViewer() = default;

void HelpViewer::ShowPage(const QString& path)
{
    m_browser->setSource(QUrl::fromLocalFile(path));
    show();
    raise();
    activateWindow();
}

QString HelpViewer::GetPage() const
{
    return m_browser->source().toLocalFile();
}

QTextBrowser* HelpViewer::Browser() const
{
    return m_browser;
}

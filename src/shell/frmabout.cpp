#include "shell/frmabout.h"

#include "core/version.h"
#include "platform/osrelease/osrelease.h"
#include "platform/osrelease/osreleasefile.h"
#include "platform/shellopen/shellopener.h"
#include "shell/appsettings.h"
#include "ui/imagelists.h"
#include "ui/windowframe.h"

namespace {

const QSize designedSize(430, 235);

} // namespace

frmAbout::frmAbout(ToolRegistry& tools)
    : ToolWindow(tools, applicationIcon(), designedSize)
{
    setupUi(this);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(Command1, &QPushButton::clicked, this, &frmAbout::Command1_Click);
    connect(vbwHyperlink1, &QLabel::linkActivated, this,
            [this](const QString& link) { platform().shell->open(QUrl(link)); });
}

void frmAbout::Form_Load()
{
    picIcon->setPixmap(windowIcon().pixmap(32, 32));
    lblVersion->setText(QStringLiteral("Version " HALVIX_VERSION));
    lblTitle->setText(QStringLiteral(HALVIX_APPLICATION_NAME));
    if (const std::optional<QByteArray> osRelease = platform().osRelease->text()) {
        if (const QString name = osReleasePrettyName(*osRelease); !name.isEmpty())
            lblplatform->setText(QStringLiteral("OS - ") + name);
    }
    vbwHyperlink1->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(MakerWebPage.toHtmlEscaped()));
    fixWindowBorder(*this, designedSize);
}

void frmAbout::cmdOK_Click()
{
    closeWindow();
}

void frmAbout::Command1_Click()
{
    tools().OpenToolWindow(Tool::frmWebUpdate);
}

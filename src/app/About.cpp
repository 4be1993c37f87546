#include "About.h"

#include "ErgometerPicture.h"
#include "Notify.h"
#include "Shell.h"
#include "Version.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// How to reach the maker. Placeholders until the distributor's details are
// settled; the web address is the one the shell opens.
const char *const makerName = "Example Ergometer Company";
const char *const makerAddress = "Example Street 1, 00100 Example City";
const char *const makerPhone = "Tel. +000 00 000 0000";

// A label whose text is a link: the hand cursor over it, and a click opens
// the maker's web site through the form.
QLabel *makerLink(const QString &text, const QString &objectName, TAboutBoxForm *form)
{
    auto *label = new QLabel(form);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::RichText);
    label->setText(QStringLiteral("<a href=\"open\">") + text.toHtmlEscaped() + QStringLiteral("</a>"));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The widget's own cursor: set while the mouse is over the link, and the
    // form's default again as soon as it leaves or the window closes.
    label->setCursor(Qt::PointingHandCursor);
    label->setToolTip(Shell::makerWebSite());
    QObject::connect(label, &QLabel::linkActivated, form, &TAboutBoxForm::LinkClick);
    return label;
}

} // namespace

QString TAboutBoxForm::VersionText()
{
    return QStringLiteral("Version %1.%2.%3").arg(KadVersion::Major).arg(KadVersion::Minor).arg(KadVersion::Patch);
}

TAboutBoxForm::TAboutBoxForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBoxForm"));
    setWindowTitle(QStringLiteral("About"));

    ProductNameLabel = new QLabel(QString::fromStdString(Notify::applicationTitle()), this);
    ProductNameLabel->setObjectName(QStringLiteral("ProductNameLabel"));
    QFont heading = ProductNameLabel->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.4);
    ProductNameLabel->setFont(heading);

    VersionLabel = new QLabel(VersionText(), this);
    VersionLabel->setObjectName(QStringLiteral("VersionLabel"));

    auto *distributedBy = new QLabel(QStringLiteral("Distributed by:"), this);
    DistributionLinkLabel = makerLink(QString::fromUtf8(makerName), QStringLiteral("DistributionLinkLabel"), this);
    AddressLinkLabel = makerLink(QString::fromUtf8(makerAddress), QStringLiteral("AddressLinkLabel"), this);
    auto *phone = new QLabel(QString::fromUtf8(makerPhone), this);
    WebLinkLabel = makerLink(Shell::makerWebSite(), QStringLiteral("WebLinkLabel"), this);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(OKButton, QDialogButtonBox::AcceptRole);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto *texts = new QVBoxLayout;
    texts->addWidget(ProductNameLabel);
    texts->addWidget(VersionLabel);
    texts->addSpacing(fontMetrics().height());
    texts->addWidget(distributedBy);
    texts->addWidget(DistributionLinkLabel);
    texts->addWidget(AddressLinkLabel);
    texts->addWidget(phone);
    texts->addWidget(WebLinkLabel);
    texts->addStretch();

    auto *top = new QHBoxLayout;
    top->addWidget(new TErgometerPicture(this));
    top->addLayout(texts);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TAboutBoxForm::LinkClick() { Shell::openMakerWebSite(); }

/*
 * Shows a group box for searching for Bluetooth heart-rate straps, choosing one from the results
 * and forgetting it. The chosen address and name start from the constructor arguments and change
 * only through Choose and Forget, and ShowChosen refreshes the label and the Forget button after
 * each change. The search runs in a HeartRateStrapSearch child. Its Found signals reach AddFound,
 * which keeps one row per address, and Finished or Failed turn the Search button back on and set
 * the status line. Each row carries its strap's address and raw name under two item roles.
 */
#include "HeartRateMonitorBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The address is the key AddFound matches rows by, and the address Choose stores.
constexpr int AddressRole = Qt::UserRole;
// The raw name is stored apart from the row text, so choosing takes the name as found and not "(no
// name)".
constexpr int NameRole = Qt::UserRole + 1;

} // namespace

HeartRateMonitorBox::HeartRateMonitorBox(const QString &address, const QString &name, QWidget *parent)
    : QGroupBox(QStringLiteral("Heart Rate Monitor"), parent), Search(new HeartRateStrapSearch(this)),
      address_(address), name_(name)
{
    setObjectName(QStringLiteral("HeartRateMonitorGroupBox"));
    auto *layout = new QVBoxLayout(this);
    ChosenLabel = new QLabel(this);
    ChosenLabel->setObjectName(QStringLiteral("ChosenStrapLabel"));
    ChosenLabel->setWordWrap(true);
    layout->addWidget(ChosenLabel);
    StrapList = new QListWidget(this);
    StrapList->setObjectName(QStringLiteral("StrapListBox"));
    StrapList->setMinimumHeight(fontMetrics().height() * 5);
    layout->addWidget(StrapList);
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StrapStatusLabel"));
    StatusLabel->setWordWrap(true);
    layout->addWidget(StatusLabel);
    auto *buttons = new QHBoxLayout;
    SearchButton = new QPushButton(QStringLiteral("Search"), this);
    SearchButton->setObjectName(QStringLiteral("StrapSearchButton"));
    ChooseButton = new QPushButton(QStringLiteral("Choose"), this);
    ChooseButton->setObjectName(QStringLiteral("StrapChooseButton"));
    ForgetButton = new QPushButton(QStringLiteral("Forget"), this);
    ForgetButton->setObjectName(QStringLiteral("StrapForgetButton"));
    // With autoDefault off, none of these buttons becomes the default when focused, so Enter is
    // not caught by them.
    for (QPushButton *b : {SearchButton, ChooseButton, ForgetButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(SearchButton, &QPushButton::clicked, this, &HeartRateMonitorBox::SearchButtonClick);
    connect(ChooseButton, &QPushButton::clicked, this, &HeartRateMonitorBox::ChooseButtonClick);
    connect(ForgetButton, &QPushButton::clicked, this, &HeartRateMonitorBox::ForgetButtonClick);
    // A row of -1 means no current item, which turns Choose off.
    connect(StrapList, &QListWidget::currentRowChanged, this,
            [this](int row) { ChooseButton->setEnabled(row >= 0); });
    connect(Search, &HeartRateStrapSearch::Found, this, &HeartRateMonitorBox::AddFound);
    connect(Search, &HeartRateStrapSearch::Finished, this, [this] {
        SearchButton->setEnabled(true);
        // The message depends on how many rows the search left: none gives the advice about
        // wearing the strap.
        StatusLabel->setText(StrapList->count() == 0
                                 ? QStringLiteral("No heart-rate strap was found. Wear it (a strap only sends "
                                                  "with skin contact) and search again.")
                                 : QStringLiteral("Choose your strap from the list."));
    });
    connect(Search, &HeartRateStrapSearch::Failed, this, [this](const QString &why) {
        SearchButton->setEnabled(true);
        StatusLabel->setText(why);
    });

    QString why;
    // AdapterPresent puts its reason into why when it returns false. The reason is only shown;
    // Search stays enabled.
    if (!BluetoothHeartRate::AdapterPresent(why))
        StatusLabel->setText(why);
    else
        StatusLabel->setText(QStringLiteral("Search to list the straps nearby."));
    // Choose starts off because the list starts empty.
    ChooseButton->setEnabled(false);
    ShowChosen();
}

QString HeartRateMonitorBox::StrapText(const HeartRateStrap &strap)
{
    // An Rssi of 0 counts as unknown. A nameless strap with Rssi -60 reads "(no name)", then the
    // address, then "signal -60 dBm", with three spaces between the parts.
    const QString name = strap.Name.isEmpty() ? QStringLiteral("(no name)") : strap.Name;
    const QString signal = strap.Rssi != 0 ? QStringLiteral("signal %1 dBm").arg(strap.Rssi)
                                           : QStringLiteral("signal unknown");
    return QStringLiteral("%1   %2   %3").arg(name, strap.Address, signal);
}

void HeartRateMonitorBox::SearchButtonClick()
{
    // Rows from an earlier search are dropped, and Search stays off until Finished or Failed.
    StrapList->clear();
    SearchButton->setEnabled(false);
    StatusLabel->setText(QStringLiteral("Searching..."));
    Search->Start();
}

void HeartRateMonitorBox::AddFound(const HeartRateStrap &strap)
{
    for (int i = 0; i < StrapList->count(); ++i) {
        // A strap found again only gets its row text refreshed, for example with a new signal
        // value. The stored name keeps the value from the first time the strap was found.
        if (StrapList->item(i)->data(AddressRole).toString() == strap.Address) {
            StrapList->item(i)->setText(StrapText(strap));
            return;
        }
    }
    // Making the item with the list as its parent appends it as the last row.
    auto *item = new QListWidgetItem(StrapText(strap), StrapList);
    item->setData(AddressRole, strap.Address);
    item->setData(NameRole, strap.Name);
}

void HeartRateMonitorBox::ChooseButtonClick()
{
    const QListWidgetItem *item = StrapList->currentItem();
    // With no current row the choice stays as it was.
    if (!item)
        return;
    address_ = item->data(AddressRole).toString();
    name_ = item->data(NameRole).toString();
    ShowChosen();
}

void HeartRateMonitorBox::ForgetButtonClick()
{
    address_.clear();
    name_.clear();
    ShowChosen();
}

void HeartRateMonitorBox::ShowChosen()
{
    // With a chosen but nameless strap the label reads "Chosen strap: no name (" followed by the
    // address and ")".
    ChosenLabel->setText(address_.isEmpty()
                             ? QStringLiteral("No strap chosen: heart rates are typed in.")
                             : QStringLiteral("Chosen strap: %1 (%2)")
                                   .arg(name_.isEmpty() ? QStringLiteral("no name") : name_, address_));
    // Forget is enabled only while a strap is chosen.
    ForgetButton->setEnabled(!address_.isEmpty());
}

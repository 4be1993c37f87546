/*
 * Builds the print-options dialog: a "Person Names" box with two exclusive radio buttons above
 * Print and Cancel. Show All Names starts checked, Print accepts the dialog and Cancel rejects it.
 * ShowNames reads only the radio state, so the caller has to check the dialog's result to tell
 * Print from Cancel.
 */
#include "Compareprintoptions.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TCompareReportPrintOptionsForm::TCompareReportPrintOptionsForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("CompareReportPrintOptionsForm"));
    setWindowTitle(QStringLiteral("Print Options"));
    auto *box = new QGroupBox(QStringLiteral("Person Names"), this);
    showAll_ = new QRadioButton(QStringLiteral("Show All Names"), box);
    hide_ = new QRadioButton(QStringLiteral("Hide Names"), box);
    showAll_->setChecked(true);
    // The button group makes the two radios exclusive, so exactly one of them stays checked.
    auto *group = new QButtonGroup(this);
    group->addButton(showAll_);
    group->addButton(hide_);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(showAll_);
    boxLayout->addWidget(hide_);

    auto *print = new QPushButton(QStringLiteral("&Print"), this);
    print->setObjectName(QStringLiteral("PrintButton"));
    print->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(print, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(print);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);
    // Fixes the size at the layout's hint, but never smaller than 179 by 112, so the dialog cannot
    // be resized.
    setFixedSize(sizeHint().expandedTo(QSize(179, 112)));
}

bool TCompareReportPrintOptionsForm::ShowNames() const { return showAll_->isChecked(); }

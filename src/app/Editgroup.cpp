/*
 * Builds a fixed-size dialog for a group's name, free-text info and contact person, and copies
 * values between a CKadGroup and its six fields. SetValues fills each field from the group's
 * getter through KadText::toDisplay and leaves the keyboard on the name. GetValues writes each
 * field back through StoredText, which is handed the group's stored value together with the
 * field's text. OK and Cancel only accept or reject, so nothing here checks the entries before the
 * dialog closes.
 */
#include "Editgroup.h"

#include "Ckadgroup.h"
#include "Editfindgrouppersonctrls.h"
#include "KadText.h"
#include "WidgetHelpers.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using KadWidgets::named;

TEditGroupForm::TEditGroupForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EditGroupForm"));
    setWindowTitle(QStringLiteral("Group Information"));

    NameEdit = named(new QLineEdit, "NameEdit");
    AddInfoMemo = named(new QPlainTextEdit, "AddInfoMemo");
    // Tab moves on to the next field instead of putting a tab character into the info text.
    AddInfoMemo->setTabChangesFocus(true);
    // The info box is held at five text lines of the dialog's font, so the fixed-size dialog does
    // not grow when more text is typed.
    AddInfoMemo->setFixedHeight(fontMetrics().lineSpacing() * 5);
    FNameEdit = named(new QLineEdit, "FNameEdit");
    LNameEdit = named(new QLineEdit, "LNameEdit");
    PhoneEdit = named(new QLineEdit, "PhoneEdit");
    EMailEdit = named(new QLineEdit, "EMailEdit");

    auto *general = new QGroupBox(QStringLiteral("General:"));
    auto *gl = new QFormLayout(general);
    gl->addRow(QStringLiteral("Group Name:"), NameEdit);
    gl->addRow(QStringLiteral("Additional Info:"), AddInfoMemo);

    auto *contact = new QGroupBox(QStringLiteral("Contact Person:"));
    auto *cl = new QFormLayout(contact);
    cl->addRow(QStringLiteral("First Name:"), FNameEdit);
    cl->addRow(QStringLiteral("Last Name:"), LNameEdit);
    cl->addRow(QStringLiteral("Phone:"), PhoneEdit);
    cl->addRow(QStringLiteral("E-Mail:"), EMailEdit);

    OKBitBtn = named(new QPushButton(QStringLiteral("OK")), "OKBitBtn");
    // As the default button, OK is pressed by Enter in any of the line edits.
    OKBitBtn->setDefault(true);
    CancelBitBtn = named(new QPushButton(QStringLiteral("Cancel")), "CancelBitBtn");
    connect(OKBitBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBitBtn);
    buttons->addWidget(CancelBitBtn);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(general);
    layout->addWidget(contact);
    layout->addLayout(buttons);
    // SetFixedSize makes the dialog exactly its layout's size hint and the user cannot resize it,
    // so the width comes from the minimum width set next.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Width of about 36 average characters: with a 7-pixel average character the name field is at
    // least 252 pixels wide.
    NameEdit->setMinimumWidth(fontMetrics().averageCharWidth() * 36);
}

void TEditGroupForm::SetValues(const CKadGroup &g)
{
    FNameEdit->setText(KadText::toDisplay(g.GetContactFirstName()));
    LNameEdit->setText(KadText::toDisplay(g.GetContactLastName()));
    PhoneEdit->setText(KadText::toDisplay(g.GetContactPhone()));
    EMailEdit->setText(KadText::toDisplay(g.GetContactEmail()));
    AddInfoMemo->setPlainText(KadText::toDisplay(g.GetAdditionalInfo()));
    NameEdit->setText(KadText::toDisplay(g.GetName()));
    // The name is filled last and then takes the focus, so the dialog opens ready to edit it.
    NameEdit->setFocus();
}

void TEditGroupForm::GetValues(CKadGroup &g) const
{
    // Each getter runs before its own setter, so StoredText is given the value as stored and not
    // one this call has already replaced.
    g.SetContactFirstName(StoredText(g.GetContactFirstName(), FNameEdit->text()));
    g.SetContactLastName(StoredText(g.GetContactLastName(), LNameEdit->text()));
    g.SetContactPhone(StoredText(g.GetContactPhone(), PhoneEdit->text()));
    g.SetContactEmail(StoredText(g.GetContactEmail(), EMailEdit->text()));
    g.SetAdditionalInfo(StoredText(g.GetAdditionalInfo(), AddInfoMemo->toPlainText()));
    g.SetName(StoredText(g.GetName(), NameEdit->text()));
}

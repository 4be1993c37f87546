/*
 * Dialog that asks for the supervisor and a free comment for a new test. The constructor builds
 * the widgets and calls FormShow, which fills in the supervisor from the settings and empties the
 * comment. LimitMemo runs on every change of the comment and cuts it to AdditionalInfoMax.
 * Supervisor and AdditionalInfo convert the texts back through KadText for storing. OK only
 * accepts the dialog; the caller reads the texts afterwards.
 */
#include "Newtestinfo.h"

#include "KadText.h"
#include "Settings.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

TNewTestInfoForm::TNewTestInfoForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NewTestInfoForm"));
    setWindowTitle(QStringLiteral("Additional Info"));
    // With CustomizeWindowHint and only WindowTitleHint, the title bar shows no close, minimise or
    // maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Please fill  information about this test"), this));
    auto *form = new QFormLayout;
    SupervisorEdit = new QLineEdit(this);
    SupervisorEdit->setObjectName(QStringLiteral("SupervisorEdit"));
    SupervisorEdit->setMaxLength(SupervisorMax);
    form->addRow(QStringLiteral("Supervisor:"), SupervisorEdit);
    AdditionalInfoMemo = new QPlainTextEdit(this);
    AdditionalInfoMemo->setObjectName(QStringLiteral("AdditionalInfoMemo"));
    // Tab moves focus on to the next control instead of inserting a tab character.
    AdditionalInfoMemo->setTabChangesFocus(true);
    form->addRow(QStringLiteral("Additional Info:"), AdditionalInfoMemo);
    layout->addLayout(form);
    OkBitBtn = new QPushButton(QStringLiteral("OK"), this);
    OkBitBtn->setObjectName(QStringLiteral("OkBitBtn"));
    OkBitBtn->setDefault(true);
    layout->addWidget(OkBitBtn, 0, Qt::AlignRight);
    connect(OkBitBtn, &QPushButton::clicked, this, &QDialog::accept);
    // QPlainTextEdit has no maximum length of its own, so this handler enforces one.
    connect(AdditionalInfoMemo, &QPlainTextEdit::textChanged, this, &TNewTestInfoForm::LimitMemo);
    resize(420, 260);
    FormShow();
}

void TNewTestInfoForm::FormShow()
{
    SupervisorEdit->setText(KadText::toDisplay(Settings::Instance().GetSupervisorName()).left(SupervisorMax));
    AdditionalInfoMemo->clear();
    // The comment field gets focus, since the supervisor is usually already filled in.
    AdditionalInfoMemo->setFocus();
}

void TNewTestInfoForm::LimitMemo()
{
    const QString text = AdditionalInfoMemo->toPlainText();
    if (text.size() <= AdditionalInfoMax)
        return;
    // Typing or pasting past the limit keeps the first characters.
    AdditionalInfoMemo->setPlainText(text.left(AdditionalInfoMax));
    // setPlainText leaves the cursor at the start, so it is moved back to the end. The textChanged
    // it raises finds the text at the limit and returns at once. For example, pasting 300
    // characters keeps the first 239.
    AdditionalInfoMemo->moveCursor(QTextCursor::End);
}

std::string TNewTestInfoForm::Supervisor() const { return KadText::fromDisplay(SupervisorEdit->text()); }

std::string TNewTestInfoForm::AdditionalInfo() const
{
    return KadText::fromDisplay(AdditionalInfoMemo->toPlainText());
}

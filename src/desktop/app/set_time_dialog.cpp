/*
 * Lets the user edit a date and a time as plain text. Nothing is checked here: OK and Cancel only
 * close the dialog, and DateText and TimeText return what the fields hold either way, so a caller
 * has to look at the dialog's result before using them.
 */
#include "desktop/app/set_time_dialog.h"

#include "desktop/app/window_helpers.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CSetTimeDlg::CSetTimeDlg(const std::string& dateText, const std::string& timeText, QWidget* parent)
    : QDialog(parent),
      m_date(new QLineEdit(QString::fromStdString(dateText), this)),
      m_time(new QLineEdit(QString::fromStdString(timeText), this))
{
    setWindowTitle(QStringLiteral("Set Simulation Time"));
    SetControlId(m_date, IDC_SET_DATE);
    SetControlId(m_time, IDC_SET_TIME);

    // The form layout ties each label to its field, so Alt+D and Alt+T move to the entries.
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Date:"), m_date);
    fields->addRow(QStringLiteral("&Time:"), m_time);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    setMinimumWidth(240);
    // With the whole date selected, typing replaces it.
    m_date->selectAll();
}

std::string CSetTimeDlg::DateText() const
{
    return m_date->text().toStdString();
}

std::string CSetTimeDlg::TimeText() const
{
    return m_time->text().toStdString();
}

void CSetTimeDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CenterOnScreen(this);
}

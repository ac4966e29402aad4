#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

inline constexpr int IDD_SET_TIME = 111;
inline constexpr int IDC_SET_DATE = 501;
inline constexpr int IDC_SET_TIME = 502;

// "Set Simulation Time", the designer's dialog: the battle date as M/D/YY and the time
// of day as H:MM AM|PM, as the entries are typed. Reading them is the document's.
class CSetTimeDlg : public QDialog
{
    Q_OBJECT
public:
    CSetTimeDlg(const std::string& dateText, const std::string& timeText, QWidget* parent = nullptr);

    std::string DateText() const;
    std::string TimeText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_date;
    QLineEdit* m_time;
};

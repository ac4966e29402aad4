/*
 * Keeps settings as text in an INI file through QSettings. Read and Write build their path with
 * the same KeyPath, so a value is found under the pair it was written with. Flush pushes pending
 * changes to the file at once; otherwise QSettings writes them in its own time.
 */
#include "desktop/app/qt_settings_store.h"

#include "core/toolkit/app_info.h"

#include <QStringList>
#include <QVariant>

namespace {

// "Files" and "GameFolder" give "Files/GameFolder". The sizes are passed because a string_view
// need not end in a null character.
QString KeyPath(std::string_view section, std::string_view key)
{
    return QString::fromUtf8(section.data(), static_cast<qsizetype>(section.size())) + QLatin1Char('/') +
           QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

} // namespace

CQtSettingsStore::CQtSettingsStore()
    : m_settings(QSettings::IniFormat, QSettings::UserScope, QString::fromUtf8(kAppCompany),
                 QString::fromUtf8(kAppTitle))
{
}

CQtSettingsStore::CQtSettingsStore(const QString& iniPath) : m_settings(iniPath, QSettings::IniFormat) {}

std::optional<std::string> CQtSettingsStore::Read(std::string_view section, std::string_view key) const
{
    const QString path = KeyPath(section, key);
    // Keeps a missing key (nullopt) apart from one stored with an empty value (an empty string).
    if (!m_settings.contains(path))
        return std::nullopt;
    QVariant value = m_settings.value(path);
    // An INI value written by hand with commas and no quotes reads as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(',')).toStdString();
    return value.toString().toStdString();
}

void CQtSettingsStore::Write(std::string_view section, std::string_view key, std::string_view value)
{
    m_settings.setValue(KeyPath(section, key),
                        QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
}

void CQtSettingsStore::Flush()
{
    m_settings.sync();
}

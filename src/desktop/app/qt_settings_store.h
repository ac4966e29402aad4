#pragma once

#include "core/host/settings_store.h"

#include <QSettings>
#include <QString>

// The settings store of the desktop game: an INI file in the user's configuration folder,
// under the organisation "Tessaly Office" and the application "1863: Brellhaven".
class CQtSettingsStore final : public host::ISettingsStore
{
public:
    CQtSettingsStore();
    // A store in the given INI file (tests, or a portable installation).
    explicit CQtSettingsStore(const QString& iniPath);

    std::optional<std::string> Read(std::string_view section, std::string_view key) const override;
    void Write(std::string_view section, std::string_view key, std::string_view value) override;
    void Flush() override;

    QString FileName() const { return m_settings.fileName(); }

private:
    mutable QSettings m_settings;
};

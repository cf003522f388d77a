#include "platform/registry/registry.h"

#include <QSettings>
#include <QString>
#include <QStringList>

#include <cstdlib>

namespace platform::registry {
namespace {

// A key exists when its group holds this marker; INI files have no empty
// groups of their own.
const QString kKeyMarker = QStringLiteral(".key");

// "\Software\Cindralux\Path" -> "Software/Cindralux/Path".
QString groupOf(std::string_view path) {
    QString group = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts = group.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('/'));
}

QSettings openStore() {
    return QSettings(QString::fromStdString(storePath().string()), QSettings::IniFormat);
}

QString valueKey(const std::string& path, std::string_view name) {
    return groupOf(path) + QLatin1Char('/') +
           QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

bool exists(QSettings& store, const QString& group) {
    return !group.isEmpty() && store.contains(group + QLatin1Char('/') + kKeyMarker);
}

bool synced(QSettings& store) {
    store.sync();
    return store.status() == QSettings::NoError;
}

}  // namespace

std::filesystem::path storePath() {
    if (const char* overridden = std::getenv("VELLUMINAR_REGISTRY"); overridden && *overridden)
        return overridden;
    std::filesystem::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        config = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        config = std::filesystem::path(home) / ".config";
    else
        config = "/tmp";
    return config / "velluminar" / "registry.ini";
}

std::optional<Key> createKey(std::string_view path) {
    QString group = groupOf(path);
    if (group.isEmpty()) return std::nullopt;
    QSettings store = openStore();
    QStringList parts = group.split(QLatin1Char('/'));
    QString level;
    for (const QString& part : parts) {
        level = level.isEmpty() ? part : level + QLatin1Char('/') + part;
        if (!exists(store, level)) store.setValue(level + QLatin1Char('/') + kKeyMarker, 1);
    }
    if (!synced(store)) return std::nullopt;
    return Key(std::string(path));
}

std::optional<Key> openKey(std::string_view path) {
    QSettings store = openStore();
    if (!exists(store, groupOf(path))) return std::nullopt;
    return Key(std::string(path));
}

bool keyExists(std::string_view path) {
    QSettings store = openStore();
    return exists(store, groupOf(path));
}

bool deleteKey(std::string_view path) {
    QSettings store = openStore();
    QString group = groupOf(path);
    if (!exists(store, group)) return false;
    store.remove(group);
    return synced(store);
}

bool Key::writeString(std::string_view name, std::string_view value) {
    QSettings store = openStore();
    store.setValue(valueKey(path_, name),
                   QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
    return synced(store);
}

bool Key::writeInteger(std::string_view name, std::int32_t value) {
    QSettings store = openStore();
    store.setValue(valueKey(path_, name), value);
    return synced(store);
}

std::optional<std::string> Key::readString(std::string_view name) const {
    QSettings store = openStore();
    QVariant value = store.value(valueKey(path_, name));
    if (!value.isValid()) return std::nullopt;
    return value.toString().toStdString();
}

std::optional<std::int32_t> Key::readInteger(std::string_view name) const {
    QSettings store = openStore();
    QVariant value = store.value(valueKey(path_, name));
    if (!value.isValid()) return std::nullopt;
    bool ok = false;
    int number = value.toString().toInt(&ok);
    if (!ok) return std::nullopt;
    return number;
}

bool Key::deleteValue(std::string_view name) {
    QSettings store = openStore();
    QString key = valueKey(path_, name);
    if (!store.contains(key)) return false;
    store.remove(key);
    return synced(store);
}

}  // namespace platform::registry

#pragma once

#include "FakeBluez.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

// Scanners on the BlueZ stand-in, and the stand-in's configuration.

inline const QString kScannerAddress = QStringLiteral("00:11:22:33:44:55");
inline const QString kScannerEntry = QStringLiteral("HX7300 Scanner (00:11:22:33:44:55)");

// A paired device offering the serial port profile; `extra` adds or replaces keys.
inline QJsonObject Scanner(const QString& address = kScannerAddress, const QString& alias = "HX7300 Scanner",
                           const QJsonObject& extra = {})
{
    QJsonObject device{{"address", address}, {"alias", alias}, {"paired", true},
                       {"uuids", QJsonArray{SerialProfileUuid()}}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        device.insert(it.key(), it.value());
    return device;
}

inline QJsonObject BluezWith(const QJsonArray& devices, const QJsonObject& extra = {})
{
    QJsonObject config{{"adapter", true}, {"powered", true}, {"devices", devices}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        config.insert(it.key(), it.value());
    return config;
}

// The stand-in must run wherever the test packages are installed; only a
// machine without them skips, and says so.
#define HX_REQUIRE_STAND_IN(bluez)                                                            \
    do {                                                                                      \
        if (!FakeBluez::Missing().isEmpty())                                                  \
            GTEST_SKIP() << "NO BLUEZ STAND-IN: " << FakeBluez::Missing().toStdString();      \
        ASSERT_TRUE((bluez).Ready()) << (bluez).Problem().toStdString();                      \
    } while (false)

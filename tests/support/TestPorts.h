#pragma once

#include "ComPort.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>

// Opens `port` at `device` with the default line settings; port.IsOpen()
// tells whether it took.
inline void OpenPortAt(ComPort& port, const QString& device)
{
    PortSettings settings;
    settings.portName = device;
    port.SetSettings(settings);
    port.Open();
}

// This test program as a port's holder is named: the system's name for it
// and its pid.
inline QString ThisProgramName()
{
    QFile comm(QStringLiteral("/proc/self/comm"));
    comm.open(QIODevice::ReadOnly);
    return QStringLiteral("%1 (pid %2)")
        .arg(QString::fromLocal8Bit(comm.readAll()).trimmed())
        .arg(QCoreApplication::applicationPid());
}

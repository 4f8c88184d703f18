#pragma once

#include <QSerialPort>
#include <QString>

// Blocks until every byte written to the open port has left it (not merely
// reached the driver). False with the system's reason when that fails.
bool WaitUntilSent(QSerialPort& port, QString& reason);

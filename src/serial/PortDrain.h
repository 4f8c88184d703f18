#pragma once

#include <QSerialPort>

// Blocks until every byte written to the open port has left it (not merely
// reached the driver). False with the errno when that fails.
bool WaitUntilSent(QSerialPort& port, int& systemError);

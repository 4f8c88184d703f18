#pragma once

#include <QByteArray>
#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>

class ComPort;

// Reads an open port on a thread of its own and holds what came for the
// thread that made the reader. A fast upload then keeps flowing through the
// line while that thread frames, journals and prints the bytes before; read
// on the same thread, the line stood still each time, since a serial port or
// a pseudo-terminal holds only a few kilobytes. A Bluetooth scanner's link
// belongs to the program's D-Bus connection and is read where it is.
// Its calls and signals are those of the port.
class BackgroundPortReader : public QObject {
    Q_OBJECT
public:
    // `port` is open; the reader has it until Close. At most `holdLimit`
    // bytes are held: past it the port keeps the rest, and the line waits.
    BackgroundPortReader(ComPort& port, qint64 holdLimit);
    ~BackgroundPortReader() override;  // Close()

    bool IsOpen() const;
    qint64 Waiting() const;
    QByteArray Read(qint64 maxCount);
    // Closes the port and gives it back to this thread. Bytes held stay readable.
    void Close();

signals:
    void RxChar(int count);
    void DeviceError(const QString& reason);

private:
    void TakeFromPort();  // on the reading thread
    void NotifyHeld();
    qint64 Held() const { return held_.size() - readFrom_; }  // with mutex_ held

    ComPort& port_;
    const qint64 holdLimit_;
    QThread thread_;
    QMetaObject::Connection taking_;
    bool threaded_ = false;
    bool open_ = true;
    mutable QMutex mutex_;
    QByteArray held_;           // guarded by mutex_
    qsizetype readFrom_ = 0;    // guarded by mutex_: the bytes of held_ before it were read
    bool notifyPosted_ = false;  // guarded by mutex_
    bool portFull_ = false;      // guarded by mutex_: the hold was full, the port keeps bytes
};

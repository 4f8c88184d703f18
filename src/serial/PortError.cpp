#include "PortError.h"

#include <cerrno>
#include <cstring>

namespace {

bool DeviceMissing(int error)
{
    return error == ENOENT || error == ENOTDIR || error == ENODEV;
}

bool AccessDenied(int error)
{
    return error == EACCES || error == EPERM;
}

// What an open reports when the device is there but nothing answers behind
// it: a USB adapter without its scanner, an RFCOMM link whose scanner is off
// or out of range.
bool NobodyAnswers(int error)
{
    switch (error) {
    case EIO:
    case ENXIO:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ECONNREFUSED:
    case ECONNRESET:
    case ETIMEDOUT:
    case ENETDOWN:
        return true;
    default:
        return false;
    }
}

// For a failure that fits none of the known problems: the port layer's words,
// else the system's for the errno.
QString SystemReason(const PortFailure& failure)
{
    if (!failure.systemReason.isEmpty())
        return failure.systemReason;
    return QString::fromLocal8Bit(std::strerror(failure.systemError));
}

}  // namespace

PortFailure MakePortFailure(PortProblem problem, const QString& device, int systemError)
{
    PortFailure failure;
    failure.problem = problem;
    failure.device = device;
    failure.systemError = systemError;
    return failure;
}

QString PortDevicePath(const QString& portName)
{
    // The rule QSerialPort opens by.
    if (portName.startsWith(QLatin1Char('/')) || portName.startsWith(QLatin1String("./")) ||
        portName.startsWith(QLatin1String("../")))
        return portName;
    return QStringLiteral("/dev/") + portName;
}

PortFailure ClassifyOpenFailure(const QString& device, QSerialPort::SerialPortError error, int systemError,
                                const DeviceFacts& facts)
{
    if (device.isEmpty())
        return MakePortFailure(PortProblem::NoPortChosen, device, systemError);
    if (DeviceMissing(facts.statError))
        return MakePortFailure(PortProblem::NotFound, device, facts.statError);
    if (AccessDenied(facts.statError))
        return MakePortFailure(PortProblem::Permission, device, facts.statError);
    if (error == QSerialPort::DeviceNotFoundError)
        return MakePortFailure(PortProblem::NotFound, device, systemError);
    if (error == QSerialPort::PermissionError) {
        // The port layer reports a held lock file, a port opened for exclusive
        // use (EBUSY) and a refused open (EACCES) alike; only the last is a
        // matter of rights, and the access check tells it apart.
        if (AccessDenied(facts.accessError)) {
            PortFailure failure = MakePortFailure(PortProblem::Permission, device, facts.accessError);
            failure.group = facts.group;
            return failure;
        }
        return MakePortFailure(PortProblem::InUse, device, systemError);
    }
    if (error == QSerialPort::ResourceError || NobodyAnswers(systemError))
        return MakePortFailure(PortProblem::NoAnswer, device, systemError);
    if (error == QSerialPort::UnsupportedOperationError)
        return MakePortFailure(PortProblem::Unsupported, device, systemError);
    return MakePortFailure(PortProblem::Other, device, systemError);
}

PortFailure DiagnoseOpenFailure(const QString& device, QSerialPort::SerialPortError error, int systemError)
{
    PortFailure failure =
        ClassifyOpenFailure(device, error, systemError, device.isEmpty() ? DeviceFacts{} : ProbeDevice(device));
    if (failure.problem == PortProblem::InUse)
        failure.holder = FindPortHolder(device);
    return failure;
}

PortFailure DiagnoseFailureWhileOpen(const QString& device, QSerialPort::SerialPortError error, int systemError)
{
    switch (error) {
    case QSerialPort::NotOpenError:
        return MakePortFailure(PortProblem::NotOpen, device, systemError);
    case QSerialPort::TimeoutError:
        return MakePortFailure(PortProblem::WriteTimedOut, device, systemError);
    default:
        // Whatever the code, a port that worked and then failed has lost its
        // device: a read of a hung-up line gives EIO, a vanished one EBADF or
        // ENXIO, and a write to it the same.
        return MakePortFailure(PortProblem::HungUp, device, systemError);
    }
}

QString DescribePortFailure(const PortFailure& failure, const Texts& texts)
{
    const QString& device = failure.device;
    switch (failure.problem) {
    case PortProblem::NoPortChosen:
        return texts.portNoneChosen;
    case PortProblem::NotFound:
        return texts.portNotFound.arg(device);
    case PortProblem::Permission:
        return failure.group.isEmpty() ? texts.portPermissionNoGroup.arg(device)
                                       : texts.portPermission.arg(device, failure.group);
    case PortProblem::InUse:
        return failure.holder.isEmpty() ? texts.portInUse.arg(device) : texts.portInUseBy.arg(device, failure.holder);
    case PortProblem::NoAnswer:
        return texts.portNoAnswer.arg(device);
    case PortProblem::Unsupported:
        return texts.portUnsupported.arg(device);
    case PortProblem::HungUp:
        return texts.portHungUp.arg(device);
    case PortProblem::WriteTimedOut:
        return texts.portWriteTimedOut.arg(device, QString::number(failure.milliseconds));
    case PortProblem::NotOpen:
        return texts.portNotOpen.arg(device);
    case PortProblem::BluetoothServiceMissing:
        return texts.btServiceMissing.arg(device);
    case PortProblem::BluetoothNoAdapter:
        return texts.btNoAdapter.arg(device);
    case PortProblem::BluetoothOff:
        return texts.btAdapterOff.arg(device);
    case PortProblem::NotPaired:
        return texts.btNotPaired.arg(device, failure.address);
    case PortProblem::ProfileInUse:
        return texts.btProfileInUse.arg(device);
    case PortProblem::ConnectFailed:
        return texts.btConnectFailed.arg(device);
    case PortProblem::ConnectTimedOut:
        return texts.btConnectTimedOut.arg(device, QString::number(failure.milliseconds / 1000));
    case PortProblem::Other:
        break;
    }
    return texts.portOtherReason.arg(device, SystemReason(failure));
}

QString PortFailedMessage(const Texts& texts, const QString& reason)
{
    return texts.portFailed.arg(texts.portCheck, reason);
}

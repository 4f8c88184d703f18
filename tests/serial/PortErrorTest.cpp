// Port failures as the operator reads them: each one made for real and
// reported by both programs' `receive`; then the pieces behind the texts.

#include "ComPort.h"
#include "OtherUser.h"
#include "PortError.h"
#include "ProgramPath.h"
#include "PtyPair.h"
#include "ReceiveRun.h"
#include "TestPorts.h"
#include "Texts.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <tuple>

#include <fcntl.h>
#include <grp.h>
#include <unistd.h>

namespace {

// Used both as user id and as group id when the child process gives up root.
constexpr uid_t kNobody = 65534;  // Debian's nobody and nogroup

// One of the two programs and the texts it should report in. The test compares the program's error
// output with these texts word for word, so a pair mixed up here makes the comparison fail.
struct Build {
    const char* program;
    const Texts& (*texts)();
};

const Build kBuilds[] = {{"hx7300setup_eng", &EnglishTexts}, {"hx7300setup", &KoreanTexts}};

// The way a failure is brought about. In the first three the program is refused at the open; in
// HangUpMidUpload it has the port open and has already received a record when the line goes.
enum class Made { MissingPath, HeldBySecondOpen, NoPermission, HangUpMidUpload };

struct FailureCase {
    // Becomes part of the test's name, so it must be unique in the table and hold nothing but
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    Made made;
    // What the text must say in each language, beyond the device path; the
    // holder's name, where there is one, follows.
    const char* english;
    const char* korean;
};

// The fragment of HeldBySecondOpen ends in a colon and a blank because the test appends the
// holder's name before it searches: "in use by another program: " plus the name from
// ThisProgramName. In the other rows the holder stays empty and the fragment is searched as it
// stands. The remedy of NoPermission is a shell command, the same in both languages.
const FailureCase kFailures[] = {
    {"MissingPath", Made::MissingPath, "does not exist", "장치가 없습니다"},
    {"HeldBySecondOpen", Made::HeldBySecondOpen, "in use by another program: ", "사용하고 있습니다: "},
    {"NoPermission", Made::NoPermission, "sudo usermod -aG dialout $USER", "sudo usermod -aG dialout $USER"},
    {"HangUpMidUpload", Made::HangUpMidUpload, "was lost", "연결이 끊어졌습니다"},
};

// Everything a run keeps (settings, data, journal) goes to `folder`; the run
// as nobody drops root's groups and ids before the program starts.
std::function<void(QProcess&)> InFolder(const QString& folder, bool asNobody)
{
    // Captured by value, because the returned function is called later, when the arguments of
    // InFolder may be gone.
    return [folder, asNobody](QProcess& process) {
        // This is a copy, so the edited environment has to be set back on the process before it
        // starts.
        QProcessEnvironment env = process.processEnvironment();
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
            env.insert(QString::fromLatin1(name), folder);
        process.setProcessEnvironment(env);
        if (asNobody) {
            // The modifier runs in the child just before the program replaces it, so the test
            // process keeps its root rights. The groups go first and the user id last, since after
            // setuid the process could no longer change its groups. If a step fails, the child
            // ends with 125 and the program is not started with rights it should not have; _exit
            // skips the exit handlers inherited from the parent.
            process.setChildProcessModifier([] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                    ::_exit(125);
            });
        }
    };
}

// Each failure is run against both programs, four times two cases. The folder and the port pair
// are members, so they outlive the program started in the test body, which uses both.
class PortFailureReport : public testing::TestWithParam<std::tuple<FailureCase, Build>> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data_.isValid());
        // The run as nobody keeps its settings and journal here too.
        QFile::setPermissions(data_.path(), QFileDevice::Permissions(0x7777));
    }

    // The pair's folder is the test's own; others need to pass through it to
    // reach the link.
    std::optional<PtyPair>& MakePair()
    {
        // Makes a fresh pair in place of an earlier one. If that fails, Ready is false and the
        // permissions are left alone; the caller has to check Ready before it uses the ends.
        pair_.emplace();
        if (pair_->Ready())
            QFile::setPermissions(QFileInfo(pair_->ProgramEnd()).path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                      QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                      QFileDevice::ExeGroup);
        return pair_;
    }

    QTemporaryDir data_;
    // Stays empty in the MissingPath case, which needs no device.
    std::optional<PtyPair> pair_;
};

TEST_P(PortFailureReport, FirstLineIsThePortCheckThenTheReasonAndRemedy)
{
    const FailureCase& failure = std::get<0>(GetParam());
    const Build& build = std::get<1>(GetParam());
    const Texts& texts = build.texts();

    PortFailure expected;
    // Declared outside the switch so that the second open lasts until the program has finished;
    // closed at the end of its case, it would leave the port free.
    std::optional<ComPort> secondOpen;
    std::optional<ReceiveRun> run;
    const QStringList options{"--until-eot", "--data-dir", data_.path()};
    const QString program = QString::fromLatin1(build.program);
    if (failure.made == Made::MissingPath) {
        expected.problem = PortProblem::NotFound;
        // The temporary folder is new and holds no such file, so the path is certain to be
        // missing.
        expected.device = data_.filePath(QStringLiteral("ttyGone"));
        run.emplace(expected.device, options, InFolder(data_.path(), false), program);
    } else {
        ASSERT_TRUE(MakePair()->Ready()) << "socat is needed for this test";
        expected.device = pair_->ProgramEnd();
        // The program is given the link, but owner, group and mode belong to the device it leads
        // to, so the link is resolved first.
        const QString pts = QFileInfo(expected.device).canonicalFilePath();
        switch (failure.made) {
        case Made::HeldBySecondOpen: {
            expected.problem = PortProblem::InUse;
            // The second open is made by this process and before the program starts, so the test
            // program itself is the holder to be named.
            expected.holder = ThisProgramName();
            secondOpen.emplace(1024, texts);
            OpenPortAt(*secondOpen, expected.device);
            run.emplace(*pair_, options, InFolder(data_.path(), false), program);
            break;
        }
        case Made::NoPermission:
            if (::geteuid() != 0)
                GTEST_SKIP() << "SKIPPED LOUDLY: the refused open needs a second user, and only root can become "
                                "one (run the suite as root to cover it)";
            // Made like a serial adapter's device, but open to its owner only.
            expected.problem = PortProblem::Permission;
            expected.group = QStringLiteral("dialout");
            {
                const group* dialout = ::getgrnam("dialout");
                if (!dialout)
                    GTEST_SKIP() << "SKIPPED LOUDLY: this system has no dialout group";
                // A user id of -1 leaves the owner as it is. The child is then neither the owner
                // nor, with its groups dropped, a member of dialout.
                ASSERT_EQ(::chown(QFile::encodeName(pts).constData(), uid_t(-1), dialout->gr_gid), 0);
            }
            // A build below a folder closed to others (a clone in a private
            // temporary folder) cannot be started as nobody at all.
            if (!AsOtherUser([&] { return ::access(QFile::encodeName(ProgramPath(program)).constData(), X_OK) == 0; }))
                GTEST_SKIP() << "SKIPPED LOUDLY: nobody cannot reach the built program; build in a folder others "
                                "may pass through to cover it";
            ASSERT_TRUE(QFile::setPermissions(pts, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            run.emplace(*pair_, options, InFolder(data_.path(), true), program);
            break;
        case Made::HangUpMidUpload: {
            expected.problem = PortProblem::HungUp;
            run.emplace(*pair_, options, InFolder(data_.path(), false), program);
            // The order matters: the program must hold the port before anything is sent, and must
            // have printed the record before the line is closed. Closed sooner, the record could
            // be lost, or the failure could be one at the open instead.
            ASSERT_TRUE(run->PortOpen());
            // The byte 03 is ETX, which ends the record; the printed line is "A1" without it.
            run->Send("A1\x03");
            ASSERT_EQ(run->WaitForLines(1), QStringList{"A1"});
            pair_->Close();
            break;
        }
        // Handled before the switch, which thus names every enumerator.
        case Made::MissingPath:
            break;
        }
    }
    run->Finish();

    // The wanted report comes from DescribePortFailure, so equality alone would also accept a text
    // that says too little. The checks for the device path and for the fragment from kFailures pin
    // down what the reason must contain.
    const QString reason = DescribePortFailure(expected, texts);
    const QString report = texts.portCheck + QLatin1Char('\n') + reason + QLatin1Char('\n');
    // The record received before a hang-up is saved, and the path said after the report.
    const QString error = QString::fromUtf8(run->StandardError());
    EXPECT_EQ(failure.made == Made::HangUpMidUpload ? error.left(report.size()) : error, report);
    EXPECT_EQ(run->ExitCode(), 1);
    EXPECT_TRUE(reason.contains(expected.device)) << reason.toStdString();
    const char* said = texts.korean ? failure.korean : failure.english;
    EXPECT_TRUE(reason.contains(QString::fromUtf8(said) + expected.holder)) << reason.toStdString();
    if (failure.made == Made::HangUpMidUpload) {
        EXPECT_EQ(run->StandardOutput(), "A1\n") << "the record before the hang-up is kept";
    } else {
        EXPECT_TRUE(run->StandardOutput().isEmpty()) << run->StandardOutput().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    BothBuilds, PortFailureReport, testing::Combine(testing::ValuesIn(kFailures), testing::ValuesIn(kBuilds)),
    [](const testing::TestParamInfo<PortFailureReport::ParamType>& info) {
        // Gives names such as HangUpMidUpload_Korean; the language is read from the texts, not
        // from the program's name.
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param).texts().korean ? "_Korean" : "_English");
    });

// Failures that cannot be made on this machine: a Bluetooth link to a scanner
// that is off, another user's exclusive open, a device the driver refuses.
TEST(ClassifyOpenFailure, FromTheErrorCodeTheErrnoAndTheDevice)
{
    // error and systemError stand for what the failed open left behind, facts for what a look at
    // the device gave. A group is expected in just one row, where access to the device itself is
    // refused; the busy device belongs to dialout too, but joining the group would not free it.
    struct Case {
        const char* name;
        QString device;
        QSerialPort::SerialPortError error;
        int systemError;
        DeviceFacts facts;
        PortProblem expected;
        QString group;
    };
    const QString rfcomm = QStringLiteral("/dev/rfcomm0");
    // Several rows share an error code and differ in the rest. UnknownError means no answer with
    // EHOSTDOWN but Other with EMFILE. PermissionError with EACCES names the group when the facts
    // say the device refused access, and no group when the path could not even be looked up. An
    // empty device gives NoPortChosen although the errno is ENOENT.
    const Case cases[] = {
        {"nothing chosen", QString(), QSerialPort::DeviceNotFoundError, ENOENT, {}, PortProblem::NoPortChosen, {}},
        {"unbound rfcomm", rfcomm, QSerialPort::DeviceNotFoundError, ENOENT, {ENOENT, 0, {}}, PortProblem::NotFound, {}},
        {"scanner off or out of range", rfcomm, QSerialPort::UnknownError, EHOSTDOWN, {0, 0, "dialout"},
         PortProblem::NoAnswer, {}},
        {"line hung up at open", rfcomm, QSerialPort::ResourceError, EIO, {0, 0, "dialout"}, PortProblem::NoAnswer, {}},
        {"exclusive open by another user", rfcomm, QSerialPort::PermissionError, EBUSY, {0, 0, "dialout"},
         PortProblem::InUse, {}},
        {"not in the group", rfcomm, QSerialPort::PermissionError, EACCES, {0, EACCES, "dialout"},
         PortProblem::Permission, "dialout"},
        {"a folder on the way is closed", "/srv/ports/scanner", QSerialPort::PermissionError, EACCES,
         {EACCES, 0, {}}, PortProblem::Permission, {}},
        {"not a serial port", "/dev/null", QSerialPort::UnsupportedOperationError, ENOTTY, {0, 0, "root"},
         PortProblem::Unsupported, {}},
        {"anything else", rfcomm, QSerialPort::UnknownError, EMFILE, {0, 0, "dialout"}, PortProblem::Other, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PortFailure failure = ClassifyOpenFailure(c.device, c.error, c.systemError, c.facts);
        EXPECT_EQ(failure.problem, c.expected);
        EXPECT_EQ(failure.group, c.group);
        EXPECT_EQ(failure.device, c.device);
    }

    // With no systemReason the text ends in the system's words for the errno, here EMFILE; once
    // systemReason is set, it takes their place.
    PortFailure other = ClassifyOpenFailure(rfcomm, QSerialPort::UnknownError, EMFILE, {0, 0, "dialout"});
    EXPECT_EQ(DescribePortFailure(other, EnglishTexts()), "/dev/rfcomm0 cannot be used: Too many open files");
    other.systemReason = QStringLiteral("Qt's words");
    EXPECT_EQ(DescribePortFailure(other, EnglishTexts()), "/dev/rfcomm0 cannot be used: Qt's words");
}

TEST(PortDevicePath, NamesAreBelowDevPathsStay)
{
    // A bare name gets "/dev/" before it. A path stays as given, and the relative "./scanner" is
    // not made absolute.
    EXPECT_EQ(PortDevicePath("ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(PortDevicePath("rfcomm0"), "/dev/rfcomm0");
    EXPECT_EQ(PortDevicePath("/tmp/scanner"), "/tmp/scanner");
    EXPECT_EQ(PortDevicePath("./scanner"), "./scanner");
}

// The holder is named from a UUCP lock file (as minicom writes it: the pid in
// ten columns) or from a descriptor open on the device.
TEST(FindPortHolder, FromTheLockFileOrAnOpenDescriptor)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString us = ThisProgramName();

    // No file is ever created at this path, so the name found can come from the lock file alone.
    const QString locked = dir.filePath(QStringLiteral("ttyLocked"));
    QString lockName = locked;
    // The lock's name is the whole path with each slash made an underscore: "/tmp/x/ttyLocked"
    // gives "/tmp/LCK.._tmp_x_ttyLocked". replace works in place, hence the copy in lockName.
    QFile lock(QStringLiteral("/tmp/LCK..") + lockName.replace(QLatin1Char('/'), QLatin1Char('_')));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // The pid is padded on the left with blanks to ten columns, so 1234 is written after six
    // blanks.
    lock.write(QStringLiteral("%1\n").arg(QCoreApplication::applicationPid(), 10).toLatin1());
    lock.close();
    EXPECT_EQ(FindPortHolder(locked), us);
    lock.remove();
    EXPECT_EQ(FindPortHolder(locked), QString());

    const QString held = dir.filePath(QStringLiteral("held"));
    // The temporary QFile creates the file and closes it at the end of the statement, so the next
    // check finds a file that exists but that nobody holds.
    QFile(held).open(QIODevice::WriteOnly);
    EXPECT_EQ(FindPortHolder(held), QString());
    // A descriptor opened for reading alone is enough to count as holding the device.
    const int fd = ::open(QFile::encodeName(held).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(FindPortHolder(held), us);
    ::close(fd);
}

TEST(ProbeDevice, TellsWhatTheSystemKnows)
{
    // ENOENT in statError is the same fact that the unbound rfcomm row above hands to
    // ClassifyOpenFailure.
    const DeviceFacts missing = ProbeDevice(QStringLiteral("/dev/hx7300-no-such-port"));
    EXPECT_EQ(missing.statError, ENOENT);

    // root:root, open to all: no group to join, nothing refused.
    const DeviceFacts null = ProbeDevice(QStringLiteral("/dev/null"));
    EXPECT_EQ(null.statError, 0);
    EXPECT_EQ(null.accessError, 0);
    EXPECT_EQ(null.group, QString());
}

}  // namespace

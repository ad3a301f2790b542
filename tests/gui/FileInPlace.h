#pragma once
// What a test puts in a file's place for the program to find there instead (a pipe, a folder, a
// socket), and
// what stands in a place, to be found as it was after the program ran: its inode, kind and time
// stamp, or "nothing".

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

inline bool PutPipe(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
}

inline bool PutFolder(const QString& path)
{
    return QDir().mkdir(path);
}

// A socket bound at path: its descriptor, or -1 when none could be (a path too long for a socket's
// name among them).
inline int BoundSocket(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    if (std::size_t(name.size()) >= sizeof address.sun_path)
        return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

inline QByteArray WhatStandsAt(const QString& path)
{
    struct stat info{};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return "nothing";
    return QByteArray::number(quint64(info.st_ino)) + " " + QByteArray::number(info.st_mode) + " " +
           QByteArray::number(qint64(info.st_mtim.tv_sec)) + "." + QByteArray::number(qint64(info.st_mtim.tv_nsec));
}

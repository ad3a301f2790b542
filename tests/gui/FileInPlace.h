#pragma once
// What a test puts in a file's place for the program to find there instead (a pipe, a folder), and
// what stands in a place, to be found as it was after the program ran: its inode, kind and time
// stamp, or "nothing".

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/stat.h>

inline bool PutPipe(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
}

inline bool PutFolder(const QString& path)
{
    return QDir().mkdir(path);
}

inline QByteArray WhatStandsAt(const QString& path)
{
    struct stat info{};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return "nothing";
    return QByteArray::number(quint64(info.st_ino)) + " " + QByteArray::number(info.st_mode) + " " +
           QByteArray::number(qint64(info.st_mtim.tv_sec)) + "." + QByteArray::number(qint64(info.st_mtim.tv_nsec));
}

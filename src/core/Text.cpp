/*
 * Removes leading and trailing U+0020 spaces from a string; tabs, newlines and other whitespace
 * are kept.
 */
#include "core/Text.h"

QString TrimSpaces(const QString& text)
{
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && text.at(first) == u' ')
        ++first;
    while (end > first && text.at(end - 1) == u' ')
        --end;
    // If the input is empty or all spaces, first meets end and an empty string is returned.
    return text.mid(first, end - first);
}

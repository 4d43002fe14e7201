#pragma once
// Protected numbers: integers kept in memory only as the request cipher's text of their decimal
// form, so that a memory scan finds no plain amounts.
#include <string>

std::string convertToEncString(int value);
std::string convertToEncString(long long value);
// Plain value of a protected text; anything that is not one reads as 0. Saturates at the range.
int convertToDecInteger(std::string text);
long long convertToDecLongLong(std::string text);
// Protected text of the value plus amount, saturating at the int range.
std::string plusEncString(std::string text, int amount);
// Wall-clock milliseconds in 32 bits (wraps).
int getTickCount();

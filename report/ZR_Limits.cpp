// This file implements the bound checks of what a template or a prepared-report file holds.
#include "ZR_Limits.h"

#include "Exceptions.h"
#include "FloatFormat.h"

void CheckReadBound(const String& What, double Value, double Lowest, double Highest) {
  if (Value >= Lowest && Value <= Highest) return;
  throw EReadError(What + " hors limites ("_a + FloatToStr(Value) + ")");
}

void CheckReadExtent(const String& What, double Value) { CheckReadBound(What, Value, -zrMaxExtent, zrMaxExtent); }

void CheckObjectBound(const String& Object, const char* What, double Value, double Lowest, double Highest) {
  if (Value >= Lowest && Value <= Highest) return;
  CheckReadBound("Objet "_a + Object + " : " + What, Value, Lowest, Highest);
}

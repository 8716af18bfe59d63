// This file implements the report of an exception that no caller can take.
#include "ApplicationException.h"

#include <cstdio>

#include "Exceptions.h"

namespace {
TApplicationExceptionHandler TheHandler = nullptr;
}  // namespace

void SetApplicationExceptionHandler(TApplicationExceptionHandler Handler) { TheHandler = Handler; }

void ApplicationHandleException() {
  if (TheHandler) {
    TheHandler();
    return;
  }
  try {
    throw;
  } catch (EAbort&) {
  } catch (std::exception& E) {
    std::fprintf(stderr, "%s\n", E.what());
  } catch (...) {
    std::fprintf(stderr, "Exception inconnue\n");
  }
}

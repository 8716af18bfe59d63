// This file implements the report of an exception that no caller can take, as one raised while a
// stream stores its content on its destruction: the application installs its handler (the GUI
// class library's shows the message to the user); without one the message goes to the standard
// error output.
#pragma once

// Reports the exception being handled; call it inside a catch block. EAbort passes silently.
void ApplicationHandleException();

using TApplicationExceptionHandler = void (*)();
// Installs the application's handler (nullptr: back to the standard error output).
void SetApplicationExceptionHandler(TApplicationExceptionHandler Handler);

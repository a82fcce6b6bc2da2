#pragma once

// Registers every form of the client, and its print server, in the FormRegistry: all main() needs
// before the first form shows. Registering again replaces the entries with the same ones.
void registerClientForms();

// The client's start-up, up to the login window: names the program, registers the forms and shows
// frmLogin. main() then runs the event loop.
void startClient();

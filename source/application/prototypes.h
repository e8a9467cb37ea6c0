// RegisterPrototypes: enters one prototype of every command type of the game into the command registry.
#pragma once

// Constructs one prototype of every command and message type, in the order of the game's type table,
// and enters each (RegisterPrototype). Called once by the entry function after the application's Init
// and before the main loop; from then on every type can be made from a stream.
void RegisterPrototypes();

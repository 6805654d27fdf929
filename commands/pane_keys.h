// The keys that act by the pane the cursor is in: Enter, Ins and Del.
#pragma once

// On a selector: its directory becomes current (and, in the tree display,
// its tree is read); on a drawing or an index entry: the launch; in the
// tree: the entry becomes the current directory.
int enter_key();
// Selectors: add the current directory as a selector; index: put the
// stack's entry into the index.
int ins_key();
// Selectors: delete the selector; index: move the entry onto the stack;
// files: copy the drawing's name onto the stack.
int del_key();

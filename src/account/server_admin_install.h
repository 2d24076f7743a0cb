#pragma once
// The administration and client download pages on their routes.
void installServerAdmin();

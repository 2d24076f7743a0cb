#pragma once
// Automatic tasks and playlist source bindings in the running program: the task-set reader, the
// rebinding on every change of the current song and list, the task and source sheets the lists
// ask for, the task pages' routes and the automation command "tasks".

void installScripts();

#pragma once
class CProjDocBase;

// Exercises the controls of the first module of each kind and logs every step.
void RunSelfTest(CProjDocBase& doc);

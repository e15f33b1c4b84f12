// Statement texts of the module, run on the embedded server.

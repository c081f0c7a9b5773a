/* An empty library: the E4 library's companion, which the driver links but never calls. */
